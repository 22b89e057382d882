/*
 * Turns transaction records into tagged text, one line per field, in a buffer the caller owns.
 * Each record formatter refuses a null or empty buffer, checks the record's texts, then feeds the
 * fields to an XmlWriter and takes its result from Finish. The writer remembers lack of room and
 * invalid values in two flags, so the formatters need no test between fields. The buffer holds a
 * finished text only once Finish has put the terminator behind it; on a refusal Finish empties it.
 */
#include "link/TransactionXml.h"

#include "link/FormatText.h"

#include <cstring>

namespace {

// Appends to a fixed buffer; remembers when something did not fit.
class XmlWriter {
public:
    XmlWriter(char* output, int size) : output_(output), size_(size) {}

    void Raw(const char* text, int n)
    {
        // One byte stays free for the terminator: with size 10 and 6 characters written, 3 more
        // fit and 4 do not. Once a piece is refused, later ones are refused too, however short, so
        // a text with a gap cannot arise.
        if (failed_ || n > size_ - 1 - length_) {
            failed_ = true;
            return;
        }
        std::memcpy(output_ + length_, text, static_cast<std::size_t>(n));
        length_ += n;
    }
    void Raw(const char* text) { Raw(text, static_cast<int>(std::strlen(text))); }

    void Escaped(const char* text, std::size_t capacity)
    {
        // The last byte of the field is never taken as text, so a field of 13 bytes gives at most
        // 12 characters even without a terminator.
        for (std::size_t i = 0; i + 1 < capacity && text[i]; ++i)
            Char(text[i]);
    }

    void Char(char c)
    {
        switch (c) {
        case '&': Raw("&amp;"); return;
        case '<': Raw("&lt;"); return;
        case '>': Raw("&gt;"); return;
        case '"': Raw("&quot;"); return;
        case '\'': Raw("&apos;"); return;
        default: break;
        }
        // Where char is signed, a byte such as 0xE9 is negative and would pass for a control
        // character without the cast. Bytes from 0x80 up go out unchanged.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            // The longest reference is "&#127;", 6 characters and a terminator; a tab becomes
            // "&#9;".
            char reference[8];
            Raw(reference, FormatText(reference, sizeof reference, "&#%u;", unsigned(u)));
            return;
        }
        Raw(&c, 1);
    }

    int Finish()
    {
        // An invalid value wins over lack of room, so the caller learns that the record itself is
        // refused and that a larger buffer would not help.
        if (failed_ || invalid_) {
            if (size_ > 0)
                output_[0] = 0;
            return invalid_ ? kXmlInvalidField : kXmlNoRoom;
        }
        output_[length_] = 0;
        return length_;
    }

    // One "<name>...</name>\n" line around what `value` writes.
    template <typename Value>
    void Line(const char* name, Value value)
    {
        Raw("<");
        Raw(name);
        Raw(">");
        value();
        Raw("</");
        Raw(name);
        Raw(">\n");
    }

    void Text(const char* name, const char* field, std::size_t capacity)
    {
        Line(name, [&] { Escaped(field, capacity); });
    }
    void Character(const char* name, char c)
    {
        // A raw 0 would leave Char as "&#0;", a reference XML does not allow.
        Line(name, [&] { Char(c ? c : ' '); });
    }
    void Number(const char* name, std::uint32_t value)
    {
        Line(name, [&] { Formatted("%u", value); });
    }
    // A block with a nibble above 9, or an impossible moment, would print characters of its own
    // choosing (':' to '?', '<' among them): the record is refused instead.
    void Decimal(const char* name, const void* number, BcdFormat format)
    {
        // The flag outlasts the line written below: Finish discards the whole text.
        if (ValidateBcd(number, format) != kResultOk)
            invalid_ = true;
        Line(name, [&] { Formatted("%b", number, format); });
    }
    void Time(const char* name, const Moment& moment)
    {
        if (ValidateMoment(moment) != kResultOk)
            invalid_ = true;
        Line(name, [&] { Formatted("%t", &moment); });
    }

private:
    template <typename... Args>
    void Formatted(const char* format, Args... args)
    {
        char work[80];
        Raw(work, FormatText(work, sizeof work, format, args...));
    }

    char* output_;
    int size_;
    int length_ = 0;
    bool failed_ = false;
    bool invalid_ = false;
};

// Used before a writer exists; the caller has already made sure that output has at least one byte.
int Refused(char* output, int code)
{
    output[0] = 0;
    return code;
}

// The member's name becomes the tag, so renaming a text member changes the signed text. The member
// must be an array, since sizeof of a pointer would give a wrong capacity.
#define TEXT(w, record, field) (w).Text(#field, (record).field, sizeof((record).field))

} // namespace

int FormatMsgTradeXml(const MsgTrade& t, char* output, int size)
{
    if (!output || size < 1)
        return kXmlNoRoom;
    // This check comes first, so a record with both an unterminated text and a bad decimal returns
    // kXmlTextTooLong.
    if (FindTooLongText(t))
        return Refused(output, kXmlTextTooLong);
    XmlWriter w(output, size);
    w.Raw("<MsgTrade>\n");
    w.Character("msg_action", t.msg_action);
    w.Number("id", t.id);
    w.Character("type", t.type);
    w.Character("type_ext", t.type_ext);
    w.Number("status", t.status);
    w.Number("issueID", t.issueID);
    TEXT(w, t, issue_name);
    TEXT(w, t, i_code);
    w.Number("init_quoteID", t.init_quoteID);
    w.Number("conf_quoteID", t.conf_quoteID);
    w.Decimal("price", t.price, kBcdPrice);
    w.Decimal("qty", t.qty, kBcdQuantity);
    w.Decimal("volume", t.volume, kBcdMoney);
    w.Character("repo_action", t.repo_action);
    w.Time("new_delivery_date", t.new_delivery_date);
    w.Number("incl_yield", t.incl_yield);
    w.Decimal("rate", t.rate, kBcdRate);
    w.Decimal("new_price", t.new_price, kBcdPrice);
    w.Decimal("nkd_1", t.nkd_1, kBcdPrice);
    w.Character("action", t.action);
    TEXT(w, t, price_currency);
    TEXT(w, t, payment_currency);
    w.Number("clear", t.clear);
    w.Number("myID", t.myID);
    TEXT(w, t, my_name);
    w.Number("my_type_wks", t.my_type_wks);
    w.Number("contraID", t.contraID);
    TEXT(w, t, dcc);
    w.Time("delivery_date", t.delivery_date);
    TEXT(w, t, memo);
    w.Number("ext_id", t.ext_id);
    TEXT(w, t, settl_pair);
    w.Raw("</MsgTrade>\n");
    return w.Finish();
}

// The lines follow the argument order of ComposeMsgOrder; a field added to one belongs at the same
// place in the other.
int FormatMsgOrderXml(const MsgOrder& o, char* output, int size)
{
    if (!output || size < 1)
        return kXmlNoRoom;
    if (FindTooLongText(o))
        return Refused(output, kXmlTextTooLong);
    XmlWriter w(output, size);
    w.Raw("<MsgOrder>\n");
    w.Character("msg_action", o.msg_action);
    w.Number("id", o.id);
    w.Character("type", o.type);
    w.Number("issueID", o.issueID);
    TEXT(w, o, issue_name);
    TEXT(w, o, i_code);
    w.Number("firmID", o.firmID);
    TEXT(w, o, firm_name);
    w.Number("type_wks", o.type_wks);
    w.Decimal("price", o.price, kBcdPrice);
    w.Decimal("qty", o.qty, kBcdQuantity);
    w.Decimal("res_qty", o.res_qty, kBcdQuantity);
    w.Character("paycond", o.paycond);
    TEXT(w, o, memo);
    w.Number("ext_id", o.ext_id);
    TEXT(w, o, settl_pair);
    w.Number("quote_order", o.quote_order);
    w.Number("order_type", o.order_type);
    w.Number("catalyst", o.catalyst);
    w.Number("all_non", o.all_non);
    w.Decimal("act_price", o.act_price, kBcdPrice);
    w.Decimal("max_asset", o.max_asset, kBcdMoney);
    w.Number("mm", o.mm);
    w.Number("leave", o.leave);
    w.Number("visible", o.visible);
    w.Number("e_s", o.e_s);
    w.Raw("</MsgOrder>\n");
    return w.Finish();
}

int FormatMsgAssetOutXml(const MsgAssetOut& a, char* output, int size)
{
    if (!output || size < 1)
        return kXmlNoRoom;
    if (FindTooLongText(a))
        return Refused(output, kXmlTextTooLong);
    XmlWriter w(output, size);
    w.Raw("<MsgAssetOut>\n");
    w.Character("msg_action", a.msg_action);
    TEXT(w, a, f_name);
    TEXT(w, a, settl_pair);
    TEXT(w, a, depo_accounts);
    TEXT(w, a, name);
    TEXT(w, a, i_code);
    w.Character("active_type", a.active_type);
    w.Decimal("free", a.free, kBcdMoney);
    w.Number("ext_id", a.ext_id);
    w.Raw("</MsgAssetOut>\n");
    return w.Finish();
}

int FormatCryptoTestXml(char dummy, char* output, int size)
{
    if (!output || size < 1)
        return kXmlNoRoom;
    // With an ordinary character the text is 16 + 17 + 17 = 50 characters long, so 51 is the
    // smallest size that holds it.
    XmlWriter w(output, size);
    w.Raw("<MsgCryptoTest>\n");
    w.Character("dummy", dummy);
    w.Raw("</MsgCryptoTest>\n");
    return w.Finish();
}
