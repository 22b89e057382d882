#pragma once
// Signing of transactions before they are sent: orders to be signed (2070), trade reports to be
// signed (2053), asset withdrawals (39320) and the signature test (26). SignTransaction writes the
// record's XML text form, has the one signer wrap it into a signed envelope and turns the message
// into a MsgSignedEnvelope (type 33793) addressed to the signature-checking service. With [SIGN]
// VERBA = 0 in the messaging settings it only addresses the composed message to [ROOT]
// CheckServSend.
//
// The signing profile comes from the file named by [EDI] EDIFILE of the messaging settings
// (default KVZMAIL.INI beside them): [EDI] Path (key path, default "A:\"), [EDI] Cid (card id,
// default "NoCID", 6 characters) and [EDI] KeyFile (the private key of a .cer key path; default
// the key path with ".key"; a relative name is taken from the key file's folder). The signer id is
// "EMAIL@" + the login's first name + "." + its second name.
//
// For the user-interface thread (the transaction dialogs); the state is guarded all the same.
#include "platform/comm/LarnixMsg.h"

#include <QString>

#include <cstdint>
#include <string>

inline constexpr std::uint16_t kMsgTypeSignedEnvelope = 33793;      // 0x8401
inline constexpr std::uint16_t kMsgTypeSignedEnvelopeTest = 33794;  // 0x8402: the signature test

// The text buffer of each signed type; the envelope gets 2048 bytes more.
inline constexpr std::uint32_t kEnvelopeRoom = 2048;

// The login names the signer id is made of; the session sets them when the user logs in.
struct SignLoginNames {
    QString first;   // g_strLoginName1
    QString second;  // g_strLoginName3
};
void SetSignLoginNames(const SignLoginNames& names);

// The error texts come from the string table (ids 376..383) through this loader; the default gives
// the built-in English texts.
using SignTextLoader = QString (*)(unsigned id);
void SetSignTextLoader(SignTextLoader loader);
QString DefaultSignText(unsigned id);

// msg holds the composed body, its type and flags; record points at the body record of the type
// (MsgOrder, MsgTrade, MsgAssetOut; for 26 one character). True: the message is ready to send.
// False: it must not be sent, and errorText says why ("Verba has returned" and the reason, or the
// text field that is too long to be sent whole).
bool SignTransaction(LarnixMsg* msg, const void* record, QString& errorText, std::uint16_t type);

// Reads the signing profile.
void LoadSignProfile();
// (Re)opens the signer with the profile: CSigner::Init's result (0 success).
int OpenSignSession();
// False when the current login names give the stored signer id; else reloads the profile.
bool SignerIdChanged();
// At exit: resets and drops the signer and the profile.
void CloseSignSession();
// Empties the key path, card id and signer id.
void ResetSignProfile();

// What the profile holds now (for the options pages and tests).
struct SignProfileState {
    std::string keyPath;
    std::string cardId;
    std::string signerId;
    std::string privateKeyFile;
    bool signerOpen = false;
    int signerMode = 0;
};
SignProfileState CurrentSignProfile();
