#pragma once
// The user's text calls with contra traders: what the communications page sends to the chat server
// and the voice service, how it reads what arrives, and the calls table's states. No widgets: the
// page (or a test) shows what the controller reports through IChatView and hands it every incoming
// message on its own thread, the user-interface thread. The calls table is changed on that thread
// only; the completion of a sent text runs on a library thread and reaches the controller through
// IChatTransport::DeliverTextSent, never directly.
//
// Two controllers may run in one process, each with its own table and transport.
#include "tables/CallsDataObject.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

struct LarnixMsg;

// The outcome of a sent text, made on the library's thread and handed to the controller.
struct ChatTextResult {
    QString text;
    CallKey key;
    QString error;  // the reply's error text; empty when the chat server accepted the text
};

// How the controller reaches the bus: the link in the program, a peer in tests.
class IChatTransport {
public:
    virtual ~IChatTransport() = default;
    virtual int Post(LarnixMsg* msg) = 0;
    virtual int Send(LarnixMsg* request, LarnixMsg* reply) = 0;
    // The completion runs on a library thread.
    virtual int AsynchSend(LarnixMsg* request, std::function<void(LarnixMsg* reply)> completion) = 0;
    // The library's reason for the last failed send of this thread.
    virtual QString LastError() = 0;
    // Hands a sent text's outcome to the controller's thread (called on a library thread).
    virtual void DeliverTextSent(std::unique_ptr<ChatTextResult> result) = 0;
    // Starts watching the chat server's address (once).
    virtual void WatchChatServer() = 0;
    // The chat server's address as configured.
    virtual std::string ChatServer() = 0;
    // The exchange clock's hours and minutes.
    virtual void ClockTime(int& hours, int& minutes) = 0;
    // Voice notices to ".Voice". The defaults compose and post them; the link's transport uses the
    // link's own routines, which remember the voice mode.
    virtual void PostVoiceCallState(CallKey key, int event, int flag);
    // Drops the voice link to the contra (firm "@" user), then repeats the voice mode.
    virtual void PostVoiceLinkOff(const std::string& contra);
    virtual void PostVoiceMode(int mode);
    virtual void PostVoiceControl(int ringMode);

protected:
    int lastVoiceMode_ = 0;
};

// What the controller shows. Every call comes on the controller's thread.
class IChatView {
public:
    virtual ~IChatView() = default;
    // The view's whole text (the current call's conversation, or nothing).
    virtual void ShowConversation(const QString& text) = 0;
    // Appended to what the view shows (an error without a call to keep it).
    virtual void AppendToView(const QString& text) = 0;
    virtual void ShowStatus(const QString& status) = 0;  // control 5075
    virtual void ShowCallUser(const QString& user) = 0;  // control 5074
    // A current call or not: the call buttons against the contra choice.
    virtual void EnableCallControls(bool active) = 0;
    virtual void EnableSend(bool enable) = 0;
    // The firm named by the current call's address is selected (when listed); its full name shown.
    virtual void ShowCallFirm(const QString& firm, bool active) = 0;
    virtual void ClearUsers() = 0;
    // Adds a user unless one of the same text (ignoring case) is listed.
    virtual void AddUser(const QString& user) = 0;
    // "invoke from unknown caller id!"
    virtual void ShowUnknownCaller() = 0;
    // A sent text was accepted: the text box takes the focus again.
    virtual void FocusInput() = 0;
    // Whether the keyboard focus is inside the page.
    virtual bool HasFocus() const = 0;
};

class CChatCalls {
public:
    CChatCalls(std::shared_ptr<IChatTransport> transport, CCallsDataObject& calls, IChatView& view);

    // Incoming messages (the link's copies); none is kept or freed here except that a text is
    // answered or left unanswered.
    void OnUserInfo(LarnixMsg* msg);
    void OnChatText(LarnixMsg* msg);
    void OnChatCall(LarnixMsg* msg, bool autoAnswer);
    void OnChatHold(LarnixMsg* msg);
    // Null: the chat server's address went away.
    void OnChatHangup(LarnixMsg* msg);
    void OnTextSent(const ChatTextResult& result);

    // The user.
    void ChooseFirm(const QString& firm);  // empties the users; the page restarts its timers
    void AskForUsers();
    void ChooseUser(const QString& user) { m_strUser = user; }
    // Places a call to the chosen user, or switches to a lasting one; `pending` goes out once placed.
    void Call(const QString& pending);
    // Sends a text to the current call; an empty one does nothing.
    void Send(const QString& text);
    void Hold();
    void HangUpCurrentCall();
    // A calls record dropped on the page: that call becomes current.
    void MakeCurrent(CallKey key, const QString& address);
    // Timer 1001: the last incoming call while auto-answer was on becomes current.
    void AutoAnswer();

    const QString& SelectedFirm() const { return m_strFirm; }
    const QString& SelectedUser() const { return m_strUser; }
    const QString& ContraAddress() const { return m_strContraAddress; }
    // None while no call is current; 0 is a call id like any other.
    std::optional<CallKey> CurrentCall() const { return m_CurrentCall; }
    bool HasCurrentCall() const { return m_CurrentCall.has_value(); }
    bool HasPendingAutoAnswer() const { return m_bAutoAnswerPending; }

private:
    void SetCurrentCall(bool active);
    void SwitchTo(CallKey key, const QString& address);
    // Into the call's conversation when the key is in the table, else into the view alone.
    void AddCallNote(const QString& text, std::optional<CallKey> key);
    void Voice(CallKey key, int event, int flag) { m_Transport.PostVoiceCallState(key, event, flag); }
    // Class 252, flags 12, to the chat server; sent and waited for when reply is given, else posted.
    bool PostToChatServer(LarnixMsg& msg, LarnixMsg* reply, std::uint16_t type = 1313);

    std::shared_ptr<IChatTransport> m_pTransport;
    IChatTransport& m_Transport;
    CCallsDataObject& m_Calls;
    IChatView& m_View;
    QString m_strFirm;
    QString m_strUser;
    QString m_strContraAddress;
    std::optional<CallKey> m_CurrentCall;
    bool m_bAutoAnswerPending = false;
    QString m_strAutoAnswerAddress;
    CallKey m_AutoAnswerCall;
};

// The message header of everything sent to the chat server.
inline constexpr std::uint8_t kChatServerClass = 252;
inline constexpr std::uint8_t kChatFlags = 12;
