// Renders the main window and every dialog to PNG files without a display:
//   QT_QPA_PLATFORM=offscreen talvero-screenshots OUTPUT_DIR
// The windows run on a fresh application folder with one configuration, so each
// shows what a user sees on a first start.
#include "common/AppContext.h"
#include "common/Prompter.h"
#include "shell/UTalveroneFirmWare.h"
#include "update/EchoClient.h"
#include "update/ProgramLauncher.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

bool save(QWidget *window, const QDir &outDir, const QString &suffix = QString())
{
    window->show();
    QApplication::processEvents();
    const QString name = window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                                        : window->objectName();
    const QString path = outDir.filePath(name + suffix + QStringLiteral(".png"));
    const bool ok = window->grab().save(path);
    QTextStream(stdout) << (ok ? "wrote " : "FAILED ") << QDir::toNativeSeparators(path) << '\n';
    return ok;
}

// Shows a window as the active one, so that it paints its focus mark.
void activate(QWidget *window)
{
    window->show();
    QApplication::setActiveWindow(window);
    QApplication::processEvents();
}

// What a keyboard user sees: the main window with the focus on a button, and Set
// Communication opened again after the focus was left elsewhere.
bool saveKeyboardViews(TFTalveroneFirmWare &mainWindow, const QDir &outDir)
{
    activate(&mainWindow);
    mainWindow.findChild<QWidget *>(QStringLiteral("Btn_New"))->setFocus(Qt::TabFocusReason);
    bool ok = save(&mainWindow, outDir, QStringLiteral("-focus"));
    for (QDialog *dialog : mainWindow.dialogs()) {
        if (dialog->objectName() != QLatin1String("FParGen"))
            continue;
        activate(dialog);
        dialog->findChild<QWidget *>(QStringLiteral("E_NB_OUT_PROFINET"))->setFocus(Qt::TabFocusReason);
        dialog->hide();
        activate(dialog);
        ok = save(dialog, outDir, QStringLiteral("-reopened")) && ok;
        dialog->hide();
    }
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: talvero-screenshots OUTPUT_DIR\n";
        return 2;
    }
    QDir outDir(QString::fromLocal8Bit(argv[1]));
    if (!outDir.mkpath(QStringLiteral("."))) {
        QTextStream(stderr) << "cannot create " << outDir.path() << '\n';
        return 1;
    }
    QTemporaryDir appDir;
    QDir(appDir.path()).mkpath(QStringLiteral("PROJECTS/Plant A/bin"));
    QDir(appDir.path()).mkpath(QStringLiteral("LANGUAGE"));
    for (const char *language : {"English", "Deutsch", "Italiano"}) {
        QFile file(appDir.filePath(QStringLiteral("LANGUAGE/%1.lng").arg(QLatin1String(language))));
        if (file.open(QIODevice::WriteOnly))
            file.write("; a language file\r\n");
    }
    AppContext context(appDir.path());
    QtPrompter prompter;
    const std::unique_ptr<EchoClient> echoClient = createSystemEchoClient();
    const std::unique_ptr<ProgramLauncher> launcher = createSystemLauncher();
    TFTalveroneFirmWare mainWindow(context, {prompter, [] { return false; }, echoClient.get(), launcher.get()});

    bool ok = save(&mainWindow, outDir);
    for (QDialog *dialog : mainWindow.dialogs()) {
        ok = save(dialog, outDir) && ok;
        dialog->hide();
    }
    ok = saveKeyboardViews(mainWindow, outDir) && ok;
    return ok ? 0 : 1;
}
