#include "EchoClient.h"
#include "Win32IcmpEcho.h"

namespace {

class WindowsEchoClient final : public EchoClient
{
public:
    Result<void> send(quint32 address, const QByteArray &data) override
    {
        const std::wstring error = m_echo.send(address, data.toStdString());
        if (!error.empty())
            return Failure{QString::fromStdWString(error)};
        return Result<void>::success();
    }

    EchoState poll() override
    {
        const Win32IcmpEcho::Status status = m_echo.poll();
        return {kindOf(status.state), status.bytes, QString::fromStdWString(status.error)};
    }

private:
    static EchoState::Kind kindOf(Win32IcmpEcho::State state)
    {
        switch (state) {
        case Win32IcmpEcho::State::Replied:
            return EchoState::Kind::Replied;
        case Win32IcmpEcho::State::Failed:
            return EchoState::Kind::Failed;
        case Win32IcmpEcho::State::Waiting:
            break;
        }
        return EchoState::Kind::Waiting;
    }

    Win32IcmpEcho m_echo;
};

} // namespace

std::unique_ptr<EchoClient> createSystemEchoClient() { return std::make_unique<WindowsEchoClient>(); }
