#pragma once
// The XML text forms of the signed transactions: what the signing module wraps into its envelope
// and what the exchange reads back. One line per field in body order, "<name>value</name>\n",
// between the body's opening and closing tag lines.
//
// Text and character values are escaped (& < > " ' and control characters), so no field can
// change the structure of the signed text; a character that is 0 is written as a blank. Numbers
// are unsigned decimal, packed decimals in their format's own decimals, moments as
// "yyyy/mm/dd hh:mm:ss".
//
// A form that does not fit its buffer is not cut, a record with a text field left without a
// terminator (a text longer than the field allows; FindTooLongText names it) is not written, nor
// one whose packed decimals or moments are not valid: the functions then return a negative code and
// leave an empty text, and the transaction must not be sent.
#include "link/Transactions.h"

// Buffer sizes of the forms (terminator included): each holds its longest form, every number at
// its widest and every text character escaped, so no valid record is refused.
inline constexpr int kMsgTradeXmlBuffer = 1536;
inline constexpr int kMsgOrderXmlBuffer = 1152;
inline constexpr int kMsgAssetOutXmlBuffer = 512;

inline constexpr int kXmlNoRoom = -1;        // the form needs more than size - 1 characters (or no output)
inline constexpr int kXmlInvalidField = -2;  // a packed decimal or moment of the record is not valid
inline constexpr int kXmlTextTooLong = -3;   // a text field has no terminator

// Each returns the length written (terminator not counted), or one of the codes above.
int FormatMsgTradeXml(const MsgTrade& trade, char* output, int size = kMsgTradeXmlBuffer);
int FormatMsgOrderXml(const MsgOrder& order, char* output, int size = kMsgOrderXmlBuffer);
int FormatMsgAssetOutXml(const MsgAssetOut& asset, char* output, int size = kMsgAssetOutXmlBuffer);
// The signature test's text: "<MsgCryptoTest>\n<dummy>c</dummy>\n</MsgCryptoTest>\n".
int FormatCryptoTestXml(char dummy, char* output, int size);
