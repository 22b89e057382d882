#pragma once
// The communications page's way to the chat server and the voice service: the workstation's one
// session (the link). A sent text's outcome is posted to the page as an owned ChatTextResult.
#include "news/ChatCalls.h"

#include "platform/ui/post/Hwnd.h"

// Posted to the page with a ChatTextResult in lParam (freed by the window layer after the handler).
inline constexpr UINT WM_CHAT_TEXTSENT = 0x8000 + 0x0C51;  // WM_APP range: the page's own

class CChatLinkTransport final : public IChatTransport {
public:
    explicit CChatLinkTransport(Hwnd page) : m_page(page) {}
    int Post(LarnixMsg* msg) override;
    int Send(LarnixMsg* request, LarnixMsg* reply) override;
    int AsynchSend(LarnixMsg* request, std::function<void(LarnixMsg*)> completion) override;
    QString LastError() override;
    void DeliverTextSent(std::unique_ptr<ChatTextResult> result) override;
    void WatchChatServer() override;
    std::string ChatServer() override;
    void ClockTime(int& hours, int& minutes) override;
    void PostVoiceCallState(CallKey key, int event, int flag) override;
    void PostVoiceLinkOff(const std::string& contra) override;
    void PostVoiceMode(int mode) override;
    void PostVoiceControl(int ringMode) override;

private:
    Hwnd m_page;
};
