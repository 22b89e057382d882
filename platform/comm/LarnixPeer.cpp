#include "platform/comm/LarnixPeer.h"

#include "platform/comm/Bus.h"

using larnix::Bus;
using larnix::Endpoint;

LarnixPeer::LarnixPeer(Handler handler, std::uint32_t pingMs)
    : endpoint_(std::make_shared<Endpoint>(false, pingMs))
{
    endpoint_->SetHandler(std::move(handler));
    endpoint_->Start();
}

LarnixPeer::~LarnixPeer()
{
    Close();
}

void LarnixPeer::SetHandler(Handler handler)
{
    endpoint_->SetHandler(std::move(handler));
}

bool LarnixPeer::Register(const std::string& address)
{
    if (endpoint_->IsStopping())
        return false;
    return Bus::Instance().Register(endpoint_, address);
}

bool LarnixPeer::Drop(const std::string& address)
{
    if (Bus::Instance().Find(address) != endpoint_)
        return false;
    return Bus::Instance().Drop(address);
}

void LarnixPeer::Close()
{
    if (endpoint_->IsStopping())
        return;
    Bus::Instance().Remove(endpoint_);
    endpoint_->Stop();
}

void LarnixPeer::SetLoginHandler(LoginHandler handler)
{
    Bus::Instance().SetAuthority(endpoint_, std::move(handler));
}

void LarnixPeer::SetClientWatch(ClientWatch watch)
{
    if (endpoint_->IsStopping())
        return;
    Bus::Instance().SetClientWatch(endpoint_, std::move(watch));
}

bool LarnixPeer::ApplyLogin(const std::string& client, const std::string& user, const LoginVerdict& verdict)
{
    auto target = Bus::Instance().Find(client);
    if (!target || !target->isClient)
        return false;
    larnix::ApplyVerdict(target, user, verdict);
    return true;
}

void LarnixPeer::SetReplyDelay(std::uint32_t milliseconds)
{
    endpoint_->SetReplyDelay(milliseconds);
}

void LarnixPeer::SetRefusal(const std::string& text)
{
    endpoint_->SetRefusal(text);
}

int LarnixPeer::Post(LarnixMsg* msg)
{
    return larnix::PostFrom(endpoint_, msg);
}

int LarnixPeer::Send(LarnixMsg* request, LarnixMsg* reply)
{
    return larnix::SendBlocking(endpoint_, request, reply, sendTimeoutMs_);
}

int LarnixPeer::AsynchSend(LarnixMsg* request, Completion completion)
{
    return larnix::SendAsync(endpoint_, request, std::move(completion), sendTimeoutMs_);
}

int LarnixPeer::PostSystem(const std::string& to, std::uint16_t type, const std::string& text, std::uint8_t msgClass)
{
    LarnixMsg msg;
    msg.msgClass = msgClass;
    msg.type = type;
    LarnixSetMsgToAddress(&msg, to.c_str());
    LarnixMsgCompose(&msg, "c", text.c_str());
    return Post(&msg);
}

std::string LarnixPeer::Address() const
{
    return Bus::Instance().AddressOf(endpoint_);
}
