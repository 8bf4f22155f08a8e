#pragma once

#include "common/Prompter.h"
#include "context/AppContext.h"

#include <QString>
#include <memory>

class EchoClient;
class ProgramLauncher;
class TFTalveroneFirmWare;
namespace Dcp {
class Network;
}

// The configurator as it starts: the application context on `appDir`, the real
// prompter, echo client, program launcher and version check, and the main window
// built on them. Needs a QApplication.
class Configurator
{
public:
    explicit Configurator(const QString &appDir);
    ~Configurator();
    Configurator(const Configurator &) = delete;
    Configurator &operator=(const Configurator &) = delete;

    TFTalveroneFirmWare &mainWindow() { return *m_mainWindow; }

private:
    AppContext m_context;
    QtPrompter m_prompter;
    std::unique_ptr<EchoClient> m_echoClient;
    std::unique_ptr<ProgramLauncher> m_launcher;
    std::unique_ptr<Dcp::Network> m_dcpNetwork;
    std::unique_ptr<TFTalveroneFirmWare> m_mainWindow; // last: it refers to the others
};
