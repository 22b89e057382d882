/*
 * Turns a composed message into a signed envelope, or only addresses it when signing is switched
 * off in the settings. One shared state holds the login names, the profile read from the INI files
 * and the signer, and its mutex is held by the public functions that use it. SignTransaction
 * drives the rest: the record becomes text, the signer is opened if it is closed or the login has
 * changed, and the envelope replaces the message body. A failure is a code that is turned into a
 * text for the user.
 */
#include "link/SignTransaction.h"

#include "link/Signer.h"
#include "link/TransactionXml.h"
#include "link/Transactions.h"

#include "platform/comm/Larnix.h"
#include "platform/os/CodePage.h"
#include "platform/os/Profile.h"

#include <memory>
#include <mutex>
#include <vector>

namespace {

constexpr unsigned kTextPrefix = 376;  // "Verba has returned"
// These two follow CSigner's numbering (kSignNoSpace, kSignError), so a failure while writing the
// text reads like one from the signer.
constexpr int kErrNoSpaceForBody = 4;
constexpr int kErrSignError = 5;

// The mutex guards the other fields and is not recursive: functions whose names end in Locked
// expect the caller to hold it and must not take it again. signerId is the id built at the last
// profile load, or empty; comparing it with one built from login shows a change of user.
struct SigningState {
    std::mutex mutex;
    SignLoginNames login;
    SignTextLoader loader = nullptr;
    std::string keyPath;
    std::string cardId;
    std::string signerId;
    std::string privateKeyFile;
    bool signerOpen = false;
    std::unique_ptr<CSigner> signer = std::make_unique<CSigner>();
};

// Never destroyed: a key still held at exit must not be released after OpenSSL has cleaned up.
// CloseSignSession releases it on the way out.
SigningState& SigningStateOf()
{
    static SigningState* state = new SigningState;
    return *state;
}

std::string SettingsPath()
{
    return LarnixGetIniPath();
}

// Keeps the trailing separator so that a file name can be appended directly: "A:\keys\my.cer"
// gives "A:\keys\" as its folder. A path without a separator gives an empty folder.
std::string FolderOf(const std::string& path)
{
    const std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

bool IsAbsolute(const std::string& path)
{
    return !path.empty() && (path[0] == '/' || path[0] == '\\' || (path.size() > 1 && path[1] == ':'));
}

std::string BuildSignerId(const SignLoginNames& login)
{
    return "EMAIL@" + Utf16ToCodePage(login.first.toStdU16String()) + "." +
           Utf16ToCodePage(login.second.toStdU16String());
}

QString Text(const SigningState& state, unsigned id)
{
    return state.loader ? state.loader(id) : DefaultSignText(id);
}

// Codes 1 to 6 map to ids 377 to 382, anything else to 383. Code 2 gives id 378, so with the
// built-in texts the user reads "Verba has returned ERR_CANT_INIT_SIGN".
QString ErrorText(const SigningState& state, int code)
{
    const unsigned id = code >= 1 && code <= 6 ? 376u + unsigned(code) : 383u;
    return Text(state, kTextPrefix) + QLatin1Char(' ') + Text(state, id);
}

void LoadProfileLocked(SigningState& s)
{
    const std::string settings = SettingsPath();
    const std::string folder = FolderOf(settings);
    std::string profile = GetPrivateProfileString("EDI", "EDIFILE", folder + "KVZMAIL.INI", settings);
    if (!IsAbsolute(profile))
        profile = folder + profile;
    s.keyPath = GetPrivateProfileString("EDI", "Path", "A:\\", profile);
    s.cardId = GetPrivateProfileString("EDI", "Cid", "NoCID", profile).substr(0, 6);
    s.privateKeyFile = GetPrivateProfileString("EDI", "KeyFile", "", profile);
    // Needs keyPath from above: with Path "A:\keys\my.cer" a KeyFile of "my.key" becomes
    // "A:\keys\my.key". An empty name stays empty, which leaves the choice to CSigner.
    if (!s.privateKeyFile.empty() && !IsAbsolute(s.privateKeyFile))
        s.privateKeyFile = FolderOf(s.keyPath) + s.privateKeyFile;
    s.signerId = BuildSignerId(s.login);
}

int OpenLocked(SigningState& s)
{
    // CSigner::Init returns success without reading its arguments while the signer is initialised,
    // so without this Reset a new profile would have no effect.
    if (s.signerOpen) {
        s.signer->Reset();
        s.signerOpen = false;
    }
    LoadProfileLocked(s);
    const int rc = s.signer->Init(s.keyPath.c_str(), s.cardId.c_str(), "", s.signerId.c_str(),
                                  s.privateKeyFile.empty() ? nullptr : s.privateKeyFile.c_str());
    // After a failed open this stays false, so the next SignTransaction tries to open again.
    s.signerOpen = rc == CSigner::kInitOk;
    return rc;
}

// A change is reported once: the reload stores the new id, so the next call compares equal.
// Whoever gets true must reopen the signer, which still carries the old id.
bool SignerIdChangedLocked(SigningState& s)
{
    if (BuildSignerId(s.login) == s.signerId)
        return false;
    LoadProfileLocked(s);
    return true;
}

// The text to sign for the type, with its terminating zero; false with the error code when it
// cannot be written.
bool TextFor(std::uint16_t type, const void* record, std::vector<char>& text, int& length)
{
    switch (type) {
    case 2070:
        text.assign(kMsgOrderXmlBuffer, 0);
        length = FormatMsgOrderXml(*static_cast<const MsgOrder*>(record), text.data(), kMsgOrderXmlBuffer);
        break;
    case 2053:
        text.assign(kMsgTradeXmlBuffer, 0);
        length = FormatMsgTradeXml(*static_cast<const MsgTrade*>(record), text.data(), kMsgTradeXmlBuffer);
        break;
    case 39320:
        text.assign(kMsgAssetOutXmlBuffer, 0);
        length = FormatMsgAssetOutXml(*static_cast<const MsgAssetOut*>(record), text.data(), kMsgAssetOutXmlBuffer);
        break;
    default: {
        // SignTransaction lets only type 26 reach this case, with or without a record; a blank
        // replaces a null one.
        const char dummy = record ? *static_cast<const char*>(record) : ' ';
        text.assign(64, 0);
        length = FormatCryptoTestXml(dummy, text.data(), static_cast<int>(text.size()));
        if (length >= 0)
            text.resize(static_cast<std::size_t>(length) + 1);
        break;
    }
    }
    return length >= 0;
}

// The text field of the record that is too long to be signed, or null.
const TransactionTextField* TooLongText(std::uint16_t type, const void* record)
{
    switch (type) {
    case 2070: return FindTooLongText(*static_cast<const MsgOrder*>(record));
    case 2053: return FindTooLongText(*static_cast<const MsgTrade*>(record));
    case 39320: return FindTooLongText(*static_cast<const MsgAssetOut*>(record));
    default: return nullptr;
    }
}

// Why the text could not be written: a text too long is named by its field, not by a signer code.
QString TextErrorText(const SigningState& state, std::uint16_t type, const void* record, int length)
{
    // When no field is found, a text that is too long falls through to the no-space code below.
    if (length == kXmlTextTooLong)
        if (const TransactionTextField* field = TooLongText(type, record))
            return QString::fromLatin1(TextTooLongMessage(*field));
    return ErrorText(state, length == kXmlInvalidField ? kErrSignError : kErrNoSpaceForBody);
}

} // namespace

// An open signer is not touched here; the next SignTransaction builds the id from the new names,
// sees the difference and reopens.
void SetSignLoginNames(const SignLoginNames& names)
{
    std::lock_guard lock(SigningStateOf().mutex);
    SigningStateOf().login = names;
}

// The loader is called while the state's mutex is held, so it must not call back into functions
// here that lock it. A null loader brings back the built-in texts.
void SetSignTextLoader(SignTextLoader loader)
{
    std::lock_guard lock(SigningStateOf().mutex);
    SigningStateOf().loader = loader;
}

QString DefaultSignText(unsigned id)
{
    switch (id) {
    case 376: return QStringLiteral("Verba has returned");
    case 377: return QStringLiteral("ERR_CANT_LOAD_VERBA");
    case 378: return QStringLiteral("ERR_CANT_INIT_SIGN");
    case 379: return QStringLiteral("ERR_NOT_INITED");
    case 380: return QStringLiteral("ERR_NO_SPACE_FOR_BODY");
    case 381: return QStringLiteral("ERR_SIGN_ERROR");
    case 382: return QStringLiteral("ERR_UNKNOWN");
    default: return QStringLiteral("unpredicable error");
    }
}

bool SignTransaction(LarnixMsg* msg, const void* record, QString& errorText, std::uint16_t type)
{
    SigningState& s = SigningStateOf();
    std::lock_guard lock(s.mutex);
    const std::string settings = SettingsPath();
    if (!msg) {
        errorText = ErrorText(s, 6);
        return false;
    }
    // Signing is on unless VERBA is set to 0. This comes before the checks of type and record, so
    // with signing off those are not looked at, and the body and type stay as composed.
    if (GetPrivateProfileInt("SIGN", "VERBA", 1, settings) == 0) {
        const std::string to = GetPrivateProfileString("ROOT", "CheckServSend", "ROOT.master", settings);
        if (!LarnixSetMsgToAddress(msg, to.c_str())) {
            errorText = ErrorText(s, 6);
            return false;
        }
        return true;
    }
    if (type != 2070 && type != 2053 && type != 39320 && type != 26) {
        errorText = ErrorText(s, 6);
        return false;
    }
    if (!record && type != 26) {
        errorText = ErrorText(s, 5);
        return false;
    }
    std::vector<char> text;
    int textLength = 0;
    if (!TextFor(type, record, text, textLength)) {
        errorText = TextErrorText(s, type, record, textLength);
        return false;
    }
    // The terminating zero is signed and sent with the text: 300 characters give a signed length
    // of 301.
    const auto signedLength = static_cast<std::uint32_t>(textLength) + 1;
    std::vector<char> envelope(text.size() + kEnvelopeRoom, 0);
    auto envelopeLength = static_cast<std::uint32_t>(envelope.size());

    // sendTo is written inside the envelope as its destination; signTo addresses the message that
    // carries the envelope.
    const std::string sendTo = GetPrivateProfileString("ROOT", "CheckServSend", "ROOT.master", settings);
    const std::string signTo = GetPrivateProfileString("ROOT", "CheckServSign", "ROOT.check", settings);

    int rc = CSigner::kInitOk;
    // A closed signer skips the id check, since OpenLocked loads the profile itself.
    if (!s.signerOpen || SignerIdChangedLocked(s))
        rc = OpenLocked(s);
    if (rc == CSigner::kInitOk)
        rc = s.signer->Sign(type, sendTo.c_str(), text.data(), signedLength, envelope.data(), &envelopeLength);
    // Init and Sign share 0 for success and number their failures apart (1 and 2, then 3 to 5), so
    // one rc serves both.
    if (rc != CSigner::kSignOk) {
        errorText = ErrorText(s, rc);
        return false;
    }
    if (!LarnixSetMsgBody(msg, envelope.data(), envelopeLength) || !LarnixSetMsgToAddress(msg, signTo.c_str())) {
        errorText = ErrorText(s, 6);
        return false;
    }
    // Changed last, so a message that failed on the way here keeps the type it came with.
    msg->type = kMsgTypeSignedEnvelope;
    return true;
}

// An open signer keeps the values given to its Init; the profile read here reaches it only when it
// is reopened.
void LoadSignProfile()
{
    std::lock_guard lock(SigningStateOf().mutex);
    LoadProfileLocked(SigningStateOf());
}

int OpenSignSession()
{
    std::lock_guard lock(SigningStateOf().mutex);
    return OpenLocked(SigningStateOf());
}

bool SignerIdChanged()
{
    std::lock_guard lock(SigningStateOf().mutex);
    return SignerIdChangedLocked(SigningStateOf());
}

void CloseSignSession()
{
    SigningState& s = SigningStateOf();
    std::lock_guard lock(s.mutex);
    if (s.signer)
        s.signer->Reset();
    // Reset keeps the key; replacing the object runs the old signer's destructor, which releases
    // it.
    s.signer = std::make_unique<CSigner>();
    s.signerOpen = false;
    s.keyPath.clear();
    s.cardId.clear();
    s.signerId.clear();
    s.privateKeyFile.clear();
}

// The signer stays open, but an empty id cannot equal a built one, which starts with "EMAIL@", so
// the next SignTransaction reloads the profile and reopens.
void ResetSignProfile()
{
    SigningState& s = SigningStateOf();
    std::lock_guard lock(s.mutex);
    s.keyPath.clear();
    s.cardId.clear();
    s.signerId.clear();
    s.privateKeyFile.clear();
}

SignProfileState CurrentSignProfile()
{
    SigningState& s = SigningStateOf();
    std::lock_guard lock(s.mutex);
    return {s.keyPath, s.cardId, s.signerId, s.privateKeyFile, s.signerOpen, s.signer ? s.signer->Mode() : 0};
}
