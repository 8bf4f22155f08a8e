// Renders the main window and every dialog to PNG files without a display, and
// fails naming every text that does not fit its control:
//   QT_QPA_PLATFORM=offscreen talvero-screenshots [--language NAME] OUTPUT_DIR
// The windows run on a fresh application folder that holds one configuration and
// the shipped languages, so each shows what a user sees on a first start; further
// pictures show the states whose texts a first start hides (an open configuration,
// a newer version, the second pages, a device found, devices on the wire).
#include "common/ImageButton.h"
#include "common/LinkLabel.h"
#include "common/Prompter.h"
#include "context/AppContext.h"
#include "context/Settings.h"
#include "dcp/DcpNetwork.h"
#include "lang/StringIds.h"
#include "options/WebEndpoints.h"
#include "shell/UTalveroneFirmWare.h"
#include "update/EchoClient.h"
#include "update/ProgramLauncher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// Every device answers, so the Update Device dialog can show its second page.
class AnsweringEchoClient : public EchoClient
{
public:
    Result<void> send(quint32, const QByteArray &data) override
    {
        m_bytes = int(data.size()) + 8;
        return Result<void>::success();
    }
    EchoState poll() override { return {EchoState::Kind::Replied, m_bytes, QString()}; }

private:
    int m_bytes = 0;
};

// A pretend segment for Find Devices: a few gateways answer Identify; nothing
// leaves the program.
class StandInTransport final : public Dcp::Transport
{
public:
    static constexpr Dcp::MacAddress stationMac{0x02, 0x00, 0x5e, 0x10, 0x00, 0x02};

    Dcp::MacAddress ownMac() const override { return stationMac; }
    Result<void> send(const QByteArray &frame) override
    {
        const auto byte = [&](int at) { return quint32(quint8(frame[at])); };
        if (quint16(byte(14) << 8 | byte(15)) == Dcp::frameIdIdentifyRequest) {
            const quint32 xid = byte(18) << 24 | byte(19) << 16 | byte(20) << 8 | byte(21);
            for (const Dcp::Device &device : devices())
                m_answers << Dcp::identifyResponse(stationMac, device, xid);
        }
        return Result<void>::success();
    }
    Result<QByteArray> receive(int) override { return m_answers.isEmpty() ? QByteArray() : m_answers.takeFirst(); }

private:
    static QList<Dcp::Device> devices()
    {
        const auto gateway = [](quint8 last, const char *name, quint8 host) {
            Dcp::Device device;
            device.mac = {0x02, 0x1b, 0x1e, 0x40, 0x02, last};
            device.stationName = QLatin1String(name);
            device.typeOfStation = QStringLiteral("GX40215");
            device.ip = Dcp::IpSuite{0xC0A80000u | host, 0xFFFFFF00u, 0xC0A80001u};
            device.ipOrigin = Dcp::IpOrigin::Set;
            device.vendorId = 0x0123;
            device.deviceId = 0x0402;
            device.deviceRole = 1;
            return device;
        };
        // One straight from the box: no name, no address yet.
        Dcp::Device fresh = gateway(0x14, "", 0);
        fresh.ip = Dcp::IpSuite{};
        fresh.ipOrigin = Dcp::IpOrigin::NotSet;
        return {gateway(0x11, "gw-line1", 11), gateway(0x12, "gw-line2", 12), gateway(0x13, "gw-line3", 13), fresh};
    }

    QList<QByteArray> m_answers;
};

class StandInNetwork final : public Dcp::Network
{
public:
    Result<QList<Dcp::Interface>> interfaces() override
    {
        return QList<Dcp::Interface>{
            {QStringLiteral("eth0"), QString(), StandInTransport::stationMac, {QStringLiteral("192.168.0.2")}}};
    }
    Result<std::unique_ptr<Dcp::Transport>> open(const QString &) override
    {
        return Result<std::unique_ptr<Dcp::Transport>>(std::make_unique<StandInTransport>());
    }
};

bool isInput(const QWidget *widget)
{
    return qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QLineEdit *>(widget)
        || qobject_cast<const QComboBox *>(widget);
}

// Why a self-placed text (a label or a check box) is cut or in the way; empty
// when it shows whole.
QString textMisfit(const QWidget *control)
{
    if (control->sizeHint().width() > control->width())
        return QStringLiteral("text wider than its control");
    const QWidget *parent = control->parentWidget();
    if (control->geometry().right() >= parent->width())
        return QStringLiteral("runs past the edge of %1").arg(parent->objectName());
    const QRect area = control->geometry();
    for (const QWidget *other : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (other == control || !other->isVisible())
            continue;
        if (isInput(other) && other->geometry().intersects(area))
            return QStringLiteral("covers %1").arg(other->objectName());
        // A frame drawn around texts must hold them.
        const bool frame = !isInput(other) && !qobject_cast<const QLabel *>(other);
        if (frame && other->geometry().contains(area.topLeft()) && !other->geometry().contains(area))
            return QStringLiteral("runs out of %1").arg(other->objectName());
    }
    return QString();
}

// Why `control` cuts its text or hides other controls behind it; empty when it
// shows its text whole. Windows never grow and controls never move, so a text
// that does not fit is the translation's to shorten.
QString misfit(const QWidget *control)
{
    const QFontMetrics metrics = control->fontMetrics();
    if (const auto *button = qobject_cast<const ImageButton *>(control)) {
        if (!button->text().isEmpty() && metrics.horizontalAdvance(button->text()) > button->captionRect().width())
            return QStringLiteral("caption wider than its button");
    } else if (const auto *box = qobject_cast<const QGroupBox *>(control)) {
        if (metrics.horizontalAdvance(box->title()) + 24 > box->width())
            return QStringLiteral("title wider than its group");
    } else if (const auto *tabs = qobject_cast<const QTabWidget *>(control)) {
        if (tabs->tabBar()->sizeHint().width() > tabs->width())
            return QStringLiteral("tabs wider than their pages");
    } else if (qobject_cast<const QLabel *>(control) || qobject_cast<const QCheckBox *>(control)) {
        return textMisfit(control);
    }
    return QString();
}

QString textOf(const QWidget *control)
{
    if (const auto *button = qobject_cast<const QAbstractButton *>(control))
        return button->text();
    if (const auto *label = qobject_cast<const QLabel *>(control))
        return label->text();
    if (const auto *box = qobject_cast<const QGroupBox *>(control))
        return box->title();
    return QString();
}

// The title bar a desktop draws above a window: the caption must fit between
// the icon on the left and the buttons on the right.
constexpr int titleBarHeight = 24;
constexpr int titleBarButtons = 110;

QString captionMisfit(const QWidget *window)
{
    if (QFontMetrics(QApplication::font()).horizontalAdvance(window->windowTitle()) > window->width() - titleBarButtons)
        return QStringLiteral("caption wider than its title bar");
    return QString();
}

// The window as a desktop shows it, its caption in a title bar above it.
QImage withTitleBar(QWidget *window)
{
    const QPixmap content = window->grab();
    const qreal ratio = content.devicePixelRatio();
    QImage image(content.width(), content.height() + qRound(titleBarHeight * ratio), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(228, 228, 228));
    QPainter painter(&image);
    painter.setFont(QApplication::font());
    painter.drawText(QRect(8, 0, window->width() - titleBarButtons, titleBarHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     window->windowTitle());
    painter.drawText(QRect(0, 0, window->width() - 12, titleBarHeight), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("✕"));
    painter.drawPixmap(0, titleBarHeight, content);
    return image;
}

class Shooter
{
public:
    explicit Shooter(const QDir &outDir)
        : m_outDir(outDir)
    { }

    void save(QWidget *window, const QString &state = QString())
    {
        window->show();
        QApplication::processEvents();
        QString name = window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                                      : window->objectName();
        if (!state.isEmpty())
            name += u'-' + state;
        const QString path = m_outDir.filePath(name + QStringLiteral(".png"));
        const bool saved = withTitleBar(window).save(path);
        QTextStream(stdout) << (saved ? "wrote " : "FAILED ") << QDir::toNativeSeparators(path) << '\n';
        m_ok = m_ok && saved;
        for (const QWidget *control : window->findChildren<QWidget *>()) {
            const QString problem = control->isVisible() ? misfit(control) : QString();
            if (problem.isEmpty())
                continue;
            QTextStream(stderr) << name << ": " << control->objectName() << " \"" << textOf(control)
                                << "\": " << problem << '\n';
            m_ok = false;
        }
        if (const QString problem = captionMisfit(window); !problem.isEmpty()) {
            QTextStream(stderr) << name << ": caption \"" << window->windowTitle() << "\": " << problem << '\n';
            m_ok = false;
        }
    }
    bool ok() const { return m_ok; }

private:
    QDir m_outDir;
    bool m_ok = true;
};

template <typename T> T *child(QWidget *window, const char *name)
{
    T *found = window->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("%s has no %s", qPrintable(window->objectName()), name);
    return found;
}

void prepareAppFolder(const QDir &appDir, const QString &language, const QString &configuration)
{
    appDir.mkpath(QStringLiteral("PROJECTS/Plant A/bin"));
    appDir.mkpath(QStringLiteral("LANGUAGE"));
    const QDir shipped(QStringLiteral(TALVERO_LANGUAGES_DIR));
    for (const QString &file : shipped.entryList(QDir::Files))
        QFile::copy(shipped.filePath(file), appDir.filePath(QStringLiteral("LANGUAGE/") + file));
    Settings settings;
    settings.language = language;
    settings.projectName = configuration;
    QFile file(appDir.filePath(QStringLiteral("Talvero.xml")));
    if (!file.open(QIODevice::WriteOnly) || file.write(SettingsFile::toXml(settings)) < 0)
        qFatal("cannot write %s", qPrintable(file.fileName()));
}

void showDialogStates(Shooter &shooter, const QString &name, QDialog *dialog, const AppContext &context)
{
    if (name == QLatin1String("FSoftOptions")) {
        child<QTabWidget>(dialog, "PageControl")->setCurrentIndex(1);
        child<LinkLabel>(dialog, "LL_Check_Update")
            ->setLink(WebEndpoints::downloadPage(), context.text(Str::NewVersionAvailable));
        child<LinkLabel>(dialog, "LL_Check_Update")->show();
        shooter.save(dialog, QStringLiteral("connection"));
    } else if (name == QLatin1String("FBootTCP")) {
        const char *octets[][2] = {{"E_IP1", "127"}, {"E_IP2", "0"}, {"E_IP3", "0"}, {"E_IP4", "1"}};
        for (const auto &[octet, value] : octets)
            child<QLineEdit>(dialog, octet)->setText(QLatin1String(value));
        child<QAbstractButton>(dialog, "Btn_Ping")->click();
        shooter.save(dialog, QStringLiteral("found"));
        child<QAbstractButton>(dialog, "Btn_Next")->click();
        shooter.save(dialog, QStringLiteral("options"));
    }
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
void saveKeyboardViews(Shooter &shooter, TFTalveroneFirmWare &mainWindow)
{
    activate(&mainWindow);
    child<QWidget>(&mainWindow, "Btn_New")->setFocus(Qt::TabFocusReason);
    shooter.save(&mainWindow, QStringLiteral("focus"));
    for (QDialog *dialog : mainWindow.dialogs()) {
        if (dialog->objectName() != QLatin1String("FParGen"))
            continue;
        activate(dialog);
        child<QWidget>(dialog, "E_NB_OUT_PROFINET")->setFocus(Qt::TabFocusReason);
        dialog->hide();
        activate(dialog);
        shooter.save(dialog, QStringLiteral("reopened"));
        dialog->hide();
    }
}

// Every message box the windows show, its text composed from the table as the
// code composes it; a path and a system reason stand in for the run-time parts.
void saveMessageBoxes(Shooter &shooter, QWidget *owner, const AppContext &c)
{
    using Box = QtPrompter::Box;
    const auto t = [&c](int index) { return c.text(index); };
    const QString file = QDir::toNativeSeparators(QStringLiteral("/home/engineer/Talvero/PROJECTS/Plant A/ParGen.xml"));
    const QString lock = QDir::toNativeSeparators(QStringLiteral("/home/engineer/Talvero/Talvero.lock"));
    const QString reason = QStringLiteral("Permission denied");
    const QString mac = QStringLiteral("02:1b:1e:40:02:11");
    const QString holder = t(Str::LockHolder).arg(QStringLiteral("talvero-cli")).arg(4711).arg(t(Str::UnknownHost));
    const QList<std::tuple<int, Box, QString>> boxes{
        {Str::NameNotValid, Box::Error, t(Str::NameNotValid)},
        {Str::NameAlreadyExists, Box::Error, t(Str::NameAlreadyExists)},
        {Str::NameEmpty, Box::Error, t(Str::NameEmpty)},
        {Str::ProjectNotValid, Box::Error, t(Str::ProjectNotValid)},
        {Str::ChangeLanguageFrom, Box::Question,
         t(Str::ChangeLanguageFrom) + QStringLiteral("English") + t(Str::ChangeLanguageTo) + QStringLiteral("Deutsch")
             + t(Str::ChangeLanguageEnd)},
        {Str::DeviceNotInNetwork, Box::Error, t(Str::DeviceNotInNetwork)},
        {Str::ExitWithoutSaving, Box::Question, t(Str::ExitWithoutSaving)},
        {Str::OverwriteFile, Box::Question, t(Str::OverwriteFile)},
        {Str::UserPartSeparator, Box::Error, t(Str::UserPartSeparator)},
        {Str::SelectDeviceFirst, Box::Error, t(Str::SelectDeviceFirst)},
        {Str::CommissionQuestion, Box::Question, t(Str::CommissionQuestion) + QStringLiteral("Plant A?")},
        {Str::NoNetworkAccess, Box::Error,
         t(Str::NoNetworkAccess) + t(Str::NeedsCapNetRaw).arg(QStringLiteral("/usr/bin/talvero"))},
        {Str::DeviceNotSetUp, Box::Error,
         t(Str::DeviceNotSetUp)
             + t(Str::DeviceRefused).arg(mac, t(Str::ToTakeName).arg(QStringLiteral("gw-line1")), reason)},
        {Str::DeviceSilent, Box::Error, t(Str::DeviceNotSetUp) + t(Str::DeviceSilent).arg(mac).arg(1000)},
        {Str::ProgramNotStarted, Box::StandardError,
         t(Str::ProgramNotStarted).arg(QStringLiteral("TCP_40215_Update.exe")) + u' ' + t(Str::WineMissing)},
        {Str::CannotCreateFileBecause, Box::StandardError,
         t(Str::CannotCreateFileBecause).arg(file, t(Str::ItIsALinkOutside))},
        {Str::CannotCreateFile, Box::StandardError, t(Str::CannotCreateFile).arg(file, reason)},
        {Str::CannotWriteFile, Box::StandardError, t(Str::CannotWriteFile).arg(file, reason)},
        {Str::CannotCreateFolder, Box::StandardError, t(Str::CannotCreateFolder).arg(file, reason)},
        {Str::TextNotXml, Box::StandardError, t(Str::TextNotXml).arg(file)},
        {Str::XmlErrorAt, Box::StandardError,
         file + QStringLiteral(": ") + t(Str::XmlErrorAt).arg(3).arg(14).arg(t(Str::NestedTooDeep).arg(64))},
        {Str::WrongRootElement, Box::StandardError,
         file + QStringLiteral(": ")
             + t(Str::WrongRootElement).arg(QStringLiteral("Conf_Settings"), QStringLiteral("Par_Gen"))},
        {Str::FileTooLarge, Box::StandardError, file + QStringLiteral(": ") + t(Str::FileTooLarge).arg(1048576)},
        {Str::FolderInUse, Box::Error, t(Str::FolderInUse).arg(holder, lock)},
        {Str::LockPermissionDenied, Box::Error, t(Str::LockPermissionDenied).arg(lock)},
        {Str::LockNotARegularFile, Box::Error, t(Str::LockNotARegularFile).arg(lock)},
    };
    for (const auto &[index, kind, text] : boxes) {
        const std::unique_ptr<QMessageBox> box = QtPrompter::createBox(kind, owner, text);
        box->setObjectName(QStringLiteral("box"));
        shooter.save(box.get(), QString::number(index));
    }
    // The refusals of Set Communication's checks, each in its own box.
    for (int index : {Str::IpAddress1Range, Str::IpAddress2Range, Str::IpAddress3Range, Str::IpAddress4Range,
                      Str::SubnetMask1Range, Str::SubnetMask2Range, Str::SubnetMask3Range, Str::SubnetMask4Range,
                      Str::Gateway1Range, Str::Gateway2Range, Str::Gateway3Range, Str::Gateway4Range, Str::BytesInRange,
                      Str::BytesOutRange, Str::SlaveIdRange, Str::TwoStopBitsNeedNoParity}) {
        const std::unique_ptr<QMessageBox> box = QtPrompter::createBox(Box::Error, owner, t(index));
        box->setObjectName(QStringLiteral("box"));
        shooter.save(box.get(), QString::number(index));
    }
}

// What fits is judged in the fonts the windows are laid out for: on Windows
// Verdana, which Wine lacks; its stand-ins there measure differently.
bool fitsCanBeJudged()
{
#ifdef Q_OS_WIN
    return QFontDatabase::hasFamily(QStringLiteral("Verdana"));
#else
    return true;
#endif
}

// The exit status of a run whose fit was not judged; ctest counts it as skipped.
constexpr int fitsNotJudged = 77;

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Talvero")); // the caption of the standard error box
    QStringList arguments = QApplication::arguments().mid(1);
    QString language = QStringLiteral("English");
    if (arguments.size() == 3 && arguments[0] == QLatin1String("--language")) {
        language = arguments[1];
        arguments = arguments.mid(2);
    }
    if (arguments.size() != 1) {
        QTextStream(stderr) << "usage: talvero-screenshots [--language NAME] OUTPUT_DIR\n";
        return 2;
    }
    QDir outDir(arguments[0]);
    if (!outDir.mkpath(QStringLiteral("."))) {
        QTextStream(stderr) << "cannot create " << outDir.path() << '\n';
        return 1;
    }
    if (!QFileInfo::exists(QStringLiteral(TALVERO_LANGUAGES_DIR "/") + language + QStringLiteral(".lng"))) {
        QTextStream(stderr) << "no shipped language " << language << '\n';
        return 2;
    }

    Shooter shooter(outDir);
    QtPrompter prompter;
    AnsweringEchoClient echoClient;
    const std::unique_ptr<ProgramLauncher> launcher = createSystemLauncher();
    StandInNetwork dcpNetwork;
    const TFTalveroneFirmWare::Services services{prompter, [] { return false; }, &echoClient, launcher.get(),
                                                 &dcpNetwork};

    // A first start, and every dialog as it opens.
    QTemporaryDir firstDir;
    prepareAppFolder(QDir(firstDir.path()), language, QString());
    AppContext first(firstDir.path());
    TFTalveroneFirmWare mainWindow(first, services);
    shooter.save(&mainWindow);
    for (QDialog *dialog : mainWindow.dialogs()) {
        shooter.save(dialog);
        showDialogStates(shooter, dialog->objectName(), dialog, first);
        dialog->hide();
    }
    saveKeyboardViews(shooter, mainWindow);
    saveMessageBoxes(shooter, &mainWindow, first);
    mainWindow.hide();

    // A later start: a configuration open and a newer version announced.
    QTemporaryDir laterDir;
    prepareAppFolder(QDir(laterDir.path()), language, QStringLiteral("Plant A"));
    AppContext later(laterDir.path());
    TFTalveroneFirmWare laterWindow(later, services);
    child<LinkLabel>(&laterWindow, "LL_Update")
        ->setLink(WebEndpoints::downloadPage(), later.text(Str::MainNewVersionLink));
    child<LinkLabel>(&laterWindow, "LL_Update")->show();
    shooter.save(&laterWindow, QStringLiteral("open"));
    // Find Devices with every action at hand, "Set from Configuration" included.
    for (QDialog *dialog : laterWindow.dialogs()) {
        if (dialog->objectName() == QLatin1String("FDcp")) {
            shooter.save(dialog, QStringLiteral("open"));
            dialog->hide();
        }
    }
    if (!fitsCanBeJudged()) {
        QTextStream(stderr) << "fit not judged: Verdana, the font of these windows on Windows, is missing\n";
        return fitsNotJudged;
    }
    return shooter.ok() ? 0 : 1;
}
