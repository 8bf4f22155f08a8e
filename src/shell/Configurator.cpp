#include "Configurator.h"

#include "UTalveroneFirmWare.h"
#include "dcp/DcpNetwork.h"
#include "options/VersionCheck.h"
#include "update/EchoClient.h"
#include "update/ProgramLauncher.h"

Configurator::Configurator(const QString &appDir)
    : m_context(appDir)
    , m_echoClient(createSystemEchoClient())
    , m_launcher(createSystemLauncher())
    , m_dcpNetwork(Dcp::systemNetwork())
{
    m_mainWindow = std::make_unique<TFTalveroneFirmWare>(
        m_context,
        TFTalveroneFirmWare::Services{m_prompter, [] { return VersionCheck::Check_Version(); }, m_echoClient.get(),
                                      m_launcher.get(), m_dcpNetwork.get()});
}

Configurator::~Configurator() = default;
