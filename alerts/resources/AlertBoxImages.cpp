/*
 * Draws the alert pictures from character art and registers them as bitmaps under their resource
 * ids. Each drawing is sixteen strings of sixteen letters, which Pixels turns into XPM text,
 * either in colour or as a black and white mask of the same shape. Only raw pointers are handed to
 * the bitmap registry, so the finished texts are kept in a static list. RegisterAlertBoxImages is
 * the entry point and does the work once, however often it is called.
 */
#include "alerts/resources/AlertBoxImages.h"

#include "alerts/AlertEvaluation.h"

#include "trades/resources/TradeAssetAlertSymbols.h"

#include "platform/ui/BitmapResources.h"

#include <QString>

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Width and height of every drawing. The XPM header, the row length and the number of rows in Art
// all follow from it.
constexpr int kSide = 16;
using Art = std::array<const char*, kSide>;

// ' ' lets the box show through; the other letters are the palette's colours.
constexpr const char* kPalette[] = {
    "k c #000000", "w c #FFFFFF", "g c #008000", "G c #40C040", "r c #C00000", "R c #FF4040",
    "b c #0040C0", "B c #60A0FF", "o c #808080", "l c #C0C0C0", "y c #FFD800",
};

// The last row is blank here and in the other drawings except kPlay, so the visible picture is
// fifteen rows high.
constexpr Art kPriceRise = {
    "       kk       ", "      kGGk      ", "     kGGGGk     ", "    kGGGGGGk    ", "   kGGGggGGGk   ",
    "  kGGGggggGGGk  ", " kkkkkggggkkkkk ", "     kggggk     ", "     kggggk     ", "     kggggk     ",
    "     kggggk     ", "     kggggk     ", "     kggggk     ", "     kggggk     ", "     kkkkkk     ",
    "                "};
// This is kPriceRise turned upside down with red letters for green; a change of shape in one
// belongs in the other too.
constexpr Art kPriceDrop = {
    "     kkkkkk     ", "     krrrrk     ", "     krrrrk     ", "     krrrrk     ", "     krrrrk     ",
    "     krrrrk     ", "     krrrrk     ", "     krrrrk     ", " kkkkkrrrrkkkkk ", "  kRRRrrrrRRRk  ",
    "   kRRRrrRRRk   ", "    kRRRRRRk    ", "     kRRRRk     ", "      kRRk      ", "       kk       ",
    "                "};
constexpr Art kTargetRise = {
    "     kkkkkk     ", "   kkwwwwwwkk   ", "  kwwkkkkkkwwk  ", " kwwkwwwwwwkwwk ", " kwkwwkkkkwwkwk ",
    "kwwkwkGGGGkwkwwk", "kwkwwkGggGkwwkwk", "kwkwwkGggGkwwkwk", "kwkwwkGGGGkwwkwk", "kwwkwwkkkkwwkwwk",
    " kwkwwwwwwwwkwk ", " kwwkkwwwwkkwwk ", "  kwwwkkkkwwwk  ", "   kkwwwwwwkk   ", "     kkkkkk     ",
    "                "};
// Differs from kTargetRise only in the letters of the centre square, so the rings must be edited
// together.
constexpr Art kTargetDrop = {
    "     kkkkkk     ", "   kkwwwwwwkk   ", "  kwwkkkkkkwwk  ", " kwwkwwwwwwkwwk ", " kwkwwkkkkwwkwk ",
    "kwwkwkRRRRkwkwwk", "kwkwwkRrrRkwwkwk", "kwkwwkRrrRkwwkwk", "kwkwwkRRRRkwwkwk", "kwwkwwkkkkwwkwwk",
    " kwkwwwwwwwwkwk ", " kwwkkwwwwkkwwk ", "  kwwwkkkkwwwk  ", "   kkwwwwwwkk   ", "     kkkkkk     ",
    "                "};
// The white letter w is a painted colour, not a gap: the mask covers the whole framed chart, and
// the box shows only through the blank last row.
constexpr Art kGains = {
    "kkkkkkkkkkkkkkkk", "kwwwwwwwwwwwwggk", "kwwwwwwwwwwwgggk", "kwwwwwwwwwwggggk", "kwwwwwwwwwggwwwk",
    "kwwwwwwwwggwwwwk", "kwwwwwwwggwwwwwk", "kwwwgwwggwwwwwwk", "kwwgggggwwwwwwwk", "kwggwggwwwwwwwwk",
    "kwgwwwwwwwwwwwwk", "kggwwwwwwwwwwwwk", "kgwwwwwwwwwwwwwk", "kwwwwwwwwwwwwwwk", "kkkkkkkkkkkkkkkk",
    "                "};
constexpr Art kLosses = {
    "kkkkkkkkkkkkkkkk", "krwwwwwwwwwwwwwk", "krrwwwwwwwwwwwwk", "kwrrwwwwwwwwwwwk", "kwwrrwwwwrwwwwwk",
    "kwwwrrwwrrrwwwwk", "kwwwwrrrrwrrwwwk", "kwwwwwrrwwwrrwwk", "kwwwwwwwwwwwrrwk", "kwwwwwwwwwwwwrrk",
    "kwwwwwwwwwwwrrrk", "kwwwwwwwwwwrrrrk", "kwwwwwwwwwwwwwwk", "kwwwwwwwwwwwwwwk", "kkkkkkkkkkkkkkkk",
    "                "};
constexpr Art kNews = {
    " kkkkkkkkkkkkk  ", " kwwwwwwwwwwwkk ", " kwkkkkkkkkkwkwk", " kwwwwwwwwwwwkwk", " kwkkkwkkkkkwkwk",
    " kwkkkwwwwwwwkwk", " kwkkkwkkkkkwkwk", " kwwwwwwwwwwwkwk", " kwkkkkkkkkkwkwk", " kwwwwwwwwwwwkwk",
    " kwkkkkkkkkkwkwk", " kwwwwwwwwwwwkwk", " kwkkkkkkwwwwkwk", " kwwwwwwwwwwwkkk", " kkkkkkkkkkkkkk ",
    "                "};
// No separate mask is registered for this picture. Its blank cells match those of kNews, so the
// news mask fits both; keep the outlines equal when changing either.
constexpr Art kUrgentNews = {
    " kkkkkkkkkkkkk  ", " kwwwwwwwwwwwkk ", " kwkkkkkkkkkwkwk", " kwwwwwwwwwwwkwk", " kwkkkwwRRwwwkwk",
    " kwkkkwwRRwwwkwk", " kwkkkwwRRwwwkwk", " kwwwwwwRRwwwkwk", " kwkkkkwRRwkwkwk", " kwwwwwwRRwwwkwk",
    " kwkkkkwwwwkwkwk", " kwwwwwwRRwwwkwk", " kwkkkkwRRwwwkwk", " kwwwwwwwwwwwkkk", " kkkkkkkkkkkkkk ",
    "                "};
constexpr Art kAddQuote = {
    "                ", "     kkkkkk     ", "     kBBBBk     ", "     kBbbBk     ", "     kBbbBk     ",
    " kkkkkBbbBkkkkk ", " kBBBBBbbBBBBBk ", " kBbbbbbbbbbbBk ", " kBbbbbbbbbbbBk ", " kBBBBBbbBBBBBk ",
    " kkkkkBbbBkkkkk ", "     kBbbBk     ", "     kBbbBk     ", "     kBBBBk     ", "     kkkkkk     ",
    "                "};
constexpr Art kWithdrawQuote = {
    "                ", " kkk        kkk ", " kRrk      kRrk ", "  kRrk    kRrk  ", "   kRrk  kRrk   ",
    "    kRrkkRrk    ", "     kRrRrk     ", "      kRrk      ", "     kRrRrk     ", "    kRrkkRrk    ",
    "   kRrk  kRrk   ", "  kRrk    kRrk  ", " kRrk      kRrk ", " kkk        kkk ", "                ",
    "                "};
constexpr Art kVolumeUp = {
    "            kkkk", "            kBbk", "            kBbk", "        kkkkkBbk", "        kBbkkBbk",
    "        kBbkkBbk", "    kkkkkBbkkBbk", "    kBbkkBbkkBbk", "    kBbkkBbkkBbk", "kkkkkBbkkBbkkBbk",
    "kBbkkBbkkBbkkBbk", "kBbkkBbkkBbkkBbk", "kBbkkBbkkBbkkBbk", "kkkkkkkkkkkkkkkk", "   kkk  kGk     ",
    "                "};
// The bars of kVolumeUp in falling order, with the coloured mark below them in red instead of
// green.
constexpr Art kVolumeDown = {
    "kkkk            ", "kBbk            ", "kBbk            ", "kBbkkkkk        ", "kBbkkBbk        ",
    "kBbkkBbk        ", "kBbkkBbkkkkk    ", "kBbkkBbkkBbk    ", "kBbkkBbkkBbk    ", "kBbkkBbkkBbkkkkk",
    "kBbkkBbkkBbkkBbk", "kBbkkBbkkBbkkBbk", "kBbkkBbkkBbkkBbk", "kkkkkkkkkkkkkkkk", "     kRk  kkk   ",
    "                "};
// The play button's face: the button grey, which the button's 3D colour replaces.
constexpr Art kPlay = {
    "llllllllllllllll", "llllkkllllllllll", "llllkkklllllllll", "llllkkkkllllllll", "llllkkkkklllllll",
    "llllkkkkkkllllll", "llllkkkkkkklllll", "llllkkkkkkkkllll", "llllkkkkkkkkllll", "llllkkkkkkklllll",
    "llllkkkkkkllllll", "llllkkkkklllllll", "llllkkkkllllllll", "llllkkklllllllll", "llllkkllllllllll",
    "llllllllllllllll"};

// An XPM picture that lives as long as the program.
class Pixels {
public:
    // The strings come in XPM order: the header, one line per colour, then the pixel rows. The
    // array stays owned by this object.
    const char* const* Data() const { return m_pointers.data(); }

    // Picture and mask are made from the same art, so their outlines cannot drift apart. Each call
    // builds and keeps a new object; nothing is looked up or reused.
    static const Pixels& Picture(const Art& art) { return Keep(Make(art, false)); }
    static const Pixels& Mask(const Art& art) { return Keep(Make(art, true)); }

private:
    // Picture: the transparent part black (the mask keeps the box there); mask: white where
    // transparent, black where the picture shows.
    static std::unique_ptr<Pixels> Make(const Art& art, bool mask)
    {
        auto pixels = std::make_unique<Pixels>();
        const std::vector<std::string> palette = mask ? std::vector<std::string>{"k c #000000", "w c #FFFFFF"}
                                                      : std::vector<std::string>(std::begin(kPalette), std::end(kPalette));
        // The header gives width, height, number of colours and characters per pixel. A picture
        // has the 11 palette entries plus the blank one, giving "16 16 12 1"; a mask has two
        // colours, giving "16 16 2 1". A wrong count would make a reader take colour lines for
        // pixel rows or the reverse.
        pixels->m_lines.push_back(std::to_string(kSide) + ' ' + std::to_string(kSide) + ' ' +
                                  std::to_string(palette.size() + (mask ? 0 : 1)) + " 1");
        for (const std::string& colour : palette)
            pixels->m_lines.push_back(colour);
        // The first character is the blank being defined, the second only separates it from the
        // colour key. This is the extra entry counted in the header.
        if (!mask)
            pixels->m_lines.push_back("  c #000000");
        for (const char* line : art) {
            std::string row(line);
            // Pads a short row with blanks and cuts a long one, so each row has the width the
            // header states.
            row.resize(kSide, ' ');
            for (char& c : row) {
                // In a mask the top row of kPriceRise, seven blanks, kk and seven blanks, becomes
                // wwwwwwwkkwwwwwww. In a picture a letter outside the list turns black, since an
                // XPM row may not use an undefined colour. The list repeats the letters of
                // kPalette: a colour added there must be added here too, or it is drawn black.
                if (mask)
                    c = c == ' ' ? 'w' : 'k';
                else if (c != ' ' && std::string_view("kwgGrRbBoly").find(c) == std::string_view::npos)
                    c = 'k';
            }
            pixels->m_lines.push_back(row);
        }
        return pixels;
    }

    static const Pixels& Keep(std::unique_ptr<Pixels> pixels)
    {
        // Pointers are taken only once all lines are stored, because a growing vector moves its
        // strings and would leave earlier pointers dangling.
        for (const std::string& line : pixels->m_lines)
            pixels->m_pointers.push_back(line.c_str());
        static std::vector<std::unique_ptr<Pixels>> kept;
        // The list owns each object through a pointer, so its growth moves the owners and not the
        // objects, and the returned reference stays valid. The list has no lock of its own; its
        // callers run inside the call_once below.
        kept.push_back(std::move(pixels));
        return *kept.back();
    }

    // Must not change after Keep has filled m_pointers, which point into these strings.
    std::vector<std::string> m_lines;
    std::vector<const char*> m_pointers;
};

void AddPicture(UINT id, const char* symbol, const Art& art)
{
    AddBitmapPixels(id, QString::fromLatin1(symbol), Pixels::Picture(art).Data());
}

void AddMask(UINT id, const char* symbol, const Art& art)
{
    AddBitmapPixels(id, QString::fromLatin1(symbol), Pixels::Mask(art).Data());
}

// For a picture with its own mask: both ids get the same drawing, so the mask always fits.
void AddPictureAndMask(UINT id, const char* symbol, UINT maskId, const char* maskSymbol, const Art& art)
{
    AddPicture(id, symbol, art);
    AddMask(maskId, maskSymbol, art);
}

}  // namespace

void RegisterAlertBoxImages()
{
    static std::once_flag once;
    // A second thread arriving during registration waits until it is complete. If registration
    // throws, the flag stays unset and the next call runs it again from the start.
    std::call_once(once, [] {
        AddPictureAndMask(IDB_ALERT_PRICECHANGE_RISE, "IDB_ALERT_PRICECHANGE_RISE", IDB_ALERT_PRICECHANGE_RISE_MASK,
                          "IDB_ALERT_PRICECHANGE_RISE_MASK", kPriceRise);
        AddPictureAndMask(IDB_ALERT_PRICECHANGE_DROP, "IDB_ALERT_PRICECHANGE_DROP", IDB_ALERT_PRICECHANGE_DROP_MASK,
                          "IDB_ALERT_PRICECHANGE_DROP_MASK", kPriceDrop);
        AddPictureAndMask(IDB_ALERT_TARGETPRICE_RISE, "IDB_ALERT_TARGETPRICE_RISE", IDB_ALERT_TARGETPRICE_RISE_MASK,
                          "IDB_ALERT_TARGETPRICE_RISE_MASK", kTargetRise);
        AddPictureAndMask(IDB_ALERT_TARGETPRICE_DROP, "IDB_ALERT_TARGETPRICE_DROP", IDB_ALERT_TARGETPRICE_DROP_MASK,
                          "IDB_ALERT_TARGETPRICE_DROP_MASK", kTargetDrop);
        AddPictureAndMask(IDB_ALERT_PRICE_GAINS, "IDB_ALERT_PRICE_GAINS", IDB_ALERT_PRICE_GAINS_MASK,
                          "IDB_ALERT_PRICE_GAINS_MASK", kGains);
        AddPictureAndMask(IDB_ALERT_PRICE_LOSSES, "IDB_ALERT_PRICE_LOSSES", IDB_ALERT_PRICE_LOSSES_MASK,
                          "IDB_ALERT_PRICE_LOSSES_MASK", kLosses);
        AddPictureAndMask(IDB_ALERT_NEWS_0, "IDB_ALERT_NEWS_0", IDB_ALERT_NEWS_MASK, "IDB_ALERT_NEWS_MASK", kNews);
        // Picture only: the mask registered with the plain news picture has the same outline.
        AddPicture(IDB_ALERT_NEWS_1, "IDB_ALERT_NEWS_1", kUrgentNews);
        AddPictureAndMask(IDB_ALERT_FIRM_ADDQ, "IDB_ALERT_FIRM_ADDQ", IDB_ALERT_FIRM_ADDQ_MASK, "IDB_ALERT_FIRM_ADDQ_MASK",
                          kAddQuote);
        AddPictureAndMask(IDB_ALERT_FIRM_WITHDRAWQ, "IDB_ALERT_FIRM_WITHDRAWQ", IDB_ALERT_FIRM_WITHDRAWQ_MASK,
                          "IDB_ALERT_FIRM_WITHDRAWQ_MASK", kWithdrawQuote);
        AddPictureAndMask(IDB_ALERT_FIRM_VOLUME_INCR, "IDB_ALERT_FIRM_VOLUME_INCR", IDB_ALERT_FIRM_VOLUME_INCR_MASK,
                          "IDB_ALERT_FIRM_VOLUME_INCR_MASK", kVolumeUp);
        AddPictureAndMask(IDB_ALERT_FIRM_VOLUME_DECR, "IDB_ALERT_FIRM_VOLUME_DECR", IDB_ALERT_FIRM_VOLUME_DECR_MASK,
                          "IDB_ALERT_FIRM_VOLUME_DECR_MASK", kVolumeDown);
        // Registered without a mask, as the drawing fills all of its cells and has nothing
        // transparent.
        AddPicture(IDB_ALERT_PLAY_SOUND, "IDB_ALERT_PLAY_SOUND", kPlay);
    });
}
