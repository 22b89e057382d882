#pragma once
// The market-making page's bitmaps as authored with the program (XPM pictures): the instrument list's
// lamps and the pictures of the page's buttons. The buttons' grey (192) is their face and takes the
// system's button colour when they are loaded mapped.

// Three lamps side by side, each as wide as the bitmap is high: no data (grey), obligations fulfilled
// (green), not fulfilled (red).
inline const char* const kLampsPixels[] = {
    "39 13 10 1",
    ". c #FFFFFF",
    "G c #808080",
    "N c #004000",
    "R c #400000",
    "g c #C0C0C0",
    "h c #E8E8E8",
    "m c #60D060",
    "n c #008000",
    "r c #800000",
    "s c #E06060",
    ".......................................",
    "....GGGGG........NNNNN........RRRRR....",
    "..GGgggggGG....NNnnnnnNN....RRrrrrrRR..",
    "..GgggggggG....NnnnnnnnN....RrrrrrrrR..",
    ".GgghhhggggG..NnnmmmnnnnN..RrrsssrrrrR.",
    ".GgghhhggggG..NnnmmmnnnnN..RrrsssrrrrR.",
    ".GgghhgggggG..NnnmmnnnnnN..RrrssrrrrrR.",
    ".GgggggggggG..NnnnnnnnnnN..RrrrrrrrrrR.",
    ".GgggggggggG..NnnnnnnnnnN..RrrrrrrrrrR.",
    "..GgggggggG....NnnnnnnnN....RrrrrrrrR..",
    "..GGgggggGG....NNnnnnnNN....RRrrrrrRR..",
    "....GGGGG........NNNNN........RRRRR....",
    "......................................."
};

// "X": withdraw the row's quote.
inline const char* const kWithdrawPixels[] = {
    "9 9 2 1",
    ". c #C0C0C0",
    "x c #B00000",
    ".........",
    ".xx...xx.",
    ".xxx.xxx.",
    "..xxxxx..",
    "...xxx...",
    "..xxxxx..",
    ".xxx.xxx.",
    ".xx...xx.",
    "........."
};

// The price step buttons: up and down.
inline const char* const kPlusPixels[] = {
    "7 7 2 1",
    ". c #C0C0C0",
    "k c #000000",
    "...k...",
    "...k...",
    "...k...",
    "kkkkkkk",
    "...k...",
    "...k...",
    "...k..."
};

inline const char* const kMinusPixels[] = {
    "7 7 2 1",
    ". c #C0C0C0",
    "k c #000000",
    ".......",
    ".......",
    ".......",
    "kkkkkkk",
    ".......",
    ".......",
    "......."
};

// Copy at the required spread: "a" the bid side's, "b" the ask side's.
inline const char* const kBidCopyPixels[] = {
    "9 9 3 1",
    ". c #C0C0C0",
    "G c #FFFFFF",
    "g c #006000",
    ".........",
    "ggggg....",
    "gGGGg....",
    "gGggggg..",
    "gGgGGGg..",
    "gggGGGg..",
    "..gGGGg..",
    "..ggggg..",
    "........."
};

inline const char* const kAskCopyPixels[] = {
    "9 9 3 1",
    ". c #C0C0C0",
    "B c #FFFFFF",
    "b c #0000A0",
    ".........",
    "bbbbb....",
    "bBBBb....",
    "bBbbbbb..",
    "bBbBBBb..",
    "bbbBBBb..",
    "..bBBBb..",
    "..bbbbb..",
    "........."
};
