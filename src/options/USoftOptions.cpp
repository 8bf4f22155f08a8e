#include "USoftOptions.h"

#include "LanguageFiles.h"
#include "common/ImageButton.h"
#include "common/LinkLabel.h"
#include "common/Prompter.h"
#include "common/TextButton.h"
#include "context/AppContext.h"
#include "lang/StringIds.h"
#include "options/WebEndpoints.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QShowEvent>
#include <QTabWidget>

namespace {

constexpr int clientWidth = 460;
constexpr int clientHeight = 387;
constexpr int pageWidth = 436;
constexpr int flagSize = 48;
constexpr int slotPitch = 56;
constexpr int firstSlotTop = 34;
constexpr int rightColumnLeft = 224;

// The flag shown beside a language: its own picture, else the default one; a null
// pixmap when neither exists or can be read.
QPixmap flagFor(const QString &languageDir, const QString &name)
{
    for (const QString &file : {name + QLatin1String(".bmp"), QStringLiteral("DefaultFlag.bmp")}) {
        const QString path = languageDir + u'/' + file;
        if (!QFileInfo(path).isFile())
            continue;
        QPixmap pixmap;
        if (pixmap.load(path))
            return pixmap.scaled(flagSize, flagSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return QPixmap();
}

} // namespace

TFSoftOptions::TFSoftOptions(AppContext &context, Prompter &prompter, Callbacks callbacks, QWidget *parent)
    : DialogFrame(context, prompter, parent)
    , m_callbacks(std::move(callbacks))
{
    FormCreate();
}

void TFSoftOptions::FormCreate()
{
    setObjectName(QStringLiteral("FSoftOptions"));
    setClientSize(clientWidth, clientHeight);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->setGeometry(8, DialogLook::titlePanelHeight + 8, clientWidth - 16,
                             clientHeight - DialogLook::titlePanelHeight - DialogLook::buttonPanelHeight - 16);
    TS_Language = new QWidget;
    TS_Language->setObjectName(QStringLiteral("TS_Language"));
    TS_Con_Options = new QWidget;
    TS_Con_Options->setObjectName(QStringLiteral("TS_Con_Options"));
    PageControl->addTab(TS_Language, QString());
    PageControl->addTab(TS_Con_Options, QString());
    createLanguagePage(TS_Language);
    createConnectionPage(TS_Con_Options);

    Btn_OK = addPanelButton(QStringLiteral("Btn_OK"), clientWidth - 236);
    Btn_OK->setGlyph(QStringLiteral("ok"));
    connect(Btn_OK, &ImageButton::clicked, this, &TFSoftOptions::Btn_OKClick);
    Btn_Cancel = addPanelButton(QStringLiteral("Btn_Cancel"), clientWidth - 118);
    Btn_Cancel->setGlyph(QStringLiteral("cancel"));
    connect(Btn_Cancel, &ImageButton::clicked, this, &QDialog::reject);

    Set_Lang();
}

void TFSoftOptions::createLanguagePage(QWidget *page)
{
    L_Sel_Lang = DialogLook::addLabel(page, QStringLiteral("L_Sel_Lang"), 12, 10, DialogLook::boldFont());

    for (int slot = 0; slot < slotCount; ++slot) {
        const int left = slot < 3 ? 12 : rightColumnLeft;
        const int top = firstSlotTop + (slot % 3) * slotPitch;
        const QString number = QString::number(slot + 1);

        I_L[slot] = new TextButton(page);
        I_L[slot]->setObjectName(QStringLiteral("I_L") + number);
        I_L[slot]->setGeometry(left, top, flagSize, flagSize);
        // The name beside it takes the focus for the slot.
        I_L[slot]->setFocusPolicy(Qt::NoFocus);
        connect(I_L[slot], &TextButton::clicked, this, [this, slot] { LangClick(slot); });

        L_L[slot] = new TextButton(page);
        L_L[slot]->setObjectName(QStringLiteral("L_L") + number);
        L_L[slot]->setGeometry(left + flagSize + 8, top + (flagSize - 17) / 2, rightColumnLeft - flagSize - 20, 17);
        L_L[slot]->setBoxWidth(L_L[slot]->width());
        connect(L_L[slot], &TextButton::clicked, this, [this, slot] { LangClick(slot); });
    }

    const int bottomRowTop = firstSlotTop + 3 * slotPitch + 8;
    Btn_Prev = new ImageButton(page);
    Btn_Prev->setObjectName(QStringLiteral("Btn_Prev"));
    Btn_Prev->setGlyph(QStringLiteral("previous"));
    Btn_Prev->setGeometry(12, bottomRowTop, 110, 28);
    connect(Btn_Prev, &ImageButton::clicked, this, [this] { Btn_NextClick(Btn_Prev); });

    Btn_Next = new ImageButton(page);
    Btn_Next->setObjectName(QStringLiteral("Btn_Next"));
    Btn_Next->setGlyph(QStringLiteral("next"));
    Btn_Next->setGeometry(pageWidth - 122, bottomRowTop, 110, 28);
    connect(Btn_Next, &ImageButton::clicked, this, [this] { Btn_NextClick(Btn_Next); });

    L_Page_Lang = new TextLabel(page);
    L_Page_Lang->setObjectName(QStringLiteral("L_Page_Lang"));
    L_Page_Lang->setAlignment(Qt::AlignCenter);
    L_Page_Lang->setGeometry(130, bottomRowTop + 6, pageWidth - 260, 17);
}

void TFSoftOptions::createConnectionPage(QWidget *page)
{
    CB_En_Con = new QCheckBox(page);
    CB_En_Con->setObjectName(QStringLiteral("CB_En_Con"));
    CB_En_Con->setGeometry(16, 16, pageWidth - 32, 20);
    CB_Update = new QCheckBox(page);
    CB_Update->setObjectName(QStringLiteral("CB_Update"));
    CB_Update->setGeometry(16, 44, pageWidth - 32, 20);
    for (QCheckBox *box : {CB_En_Con, CB_Update})
        connect(box, &QCheckBox::toggled, this, &TFSoftOptions::Update_CheckBox);

    Btn_Check_Update = new ImageButton(page);
    Btn_Check_Update->setObjectName(QStringLiteral("Btn_Check_Update"));
    Btn_Check_Update->setGlyph(QStringLiteral("update"));
    Btn_Check_Update->setCaptionAlignment(Qt::AlignLeft);
    Btn_Check_Update->setGeometry(16, 80, 220, 36);
    connect(Btn_Check_Update, &ImageButton::clicked, this, &TFSoftOptions::Btn_Check_UpdateClick);

    LL_Check_Update = new LinkLabel(page);
    LL_Check_Update->setObjectName(QStringLiteral("LL_Check_Update"));
    LL_Check_Update->setGeometry(16, 128, pageWidth - 32, 17);
    LL_Check_Update->hide();
    connect(LL_Check_Update, &QLabel::linkActivated, this, &TFSoftOptions::LL_Check_UpdateLinkClick);
}

void TFSoftOptions::Set_Lang()
{
    const AppContext &c = m_context;
    setWindowTitle(c.text(Str::OptionsTitle));
    DialogLook::setLabelText(L_SW_Desc, c.text(Str::OptionsSubtitle));
    PageControl->setTabText(PageControl->indexOf(TS_Language), c.text(Str::LanguageTab));
    PageControl->setTabText(PageControl->indexOf(TS_Con_Options), c.text(Str::ConnectionOptionsTab));
    setSelectedLanguageLine();
    setPageIndicator();
    Btn_Prev->setText(c.text(Str::PreviousPage));
    Btn_Next->setText(c.text(Str::NextPage));
    CB_En_Con->setText(c.text(Str::EnableInternetConnection));
    CB_Update->setText(c.text(Str::CheckUpdateAtStart));
    Btn_Check_Update->setText(c.text(Str::CheckAvailableUpdate));
    // A result already shown follows the language too.
    if (!LL_Check_Update->target().isEmpty())
        LL_Check_Update->setLink(LL_Check_Update->target(), c.text(Str::NewVersionAvailable));
    else if (!LL_Check_Update->text().isEmpty())
        LL_Check_Update->setPlainText(c.text(Str::NoUpdateAvailable));
    Btn_OK->setText(c.text(Str::OptionsOk));
    Btn_Cancel->setText(c.text(Str::OptionsCancel));
}

void TFSoftOptions::setSelectedLanguageLine()
{
    DialogLook::setLabelText(L_Sel_Lang, m_context.text(Str::SelectedLanguage) + Language_In_Use);
}

void TFSoftOptions::setPageIndicator()
{
    L_Page_Lang->setFullText(m_context.text(Str::PageWord) + QString::number(Show_Page) + m_context.text(Str::PageOf)
                             + QString::number(LanguageFiles::pageCount(SL_Languages.size())));
}

void TFSoftOptions::showEvent(QShowEvent *event)
{
    // A spontaneous show is the window system restoring the window, not an opening.
    if (!event->spontaneous())
        FormShow();
    DialogFrame::showEvent(event);
}

void TFSoftOptions::FormShow()
{
    Language_In_Use = m_context.settings().language;
    Create_Lang_List();
    LL_Check_Update->hide();
    PageControl->setCurrentWidget(TS_Language);
    CB_En_Con->setChecked(m_context.settings().enableInternet);
    CB_Update->setChecked(m_context.settings().enableUpdate);
    Update_CheckBox();
    // Each opening starts at the first language, or at OK when there is none.
    QWidget *first = L_L[0]->isVisibleTo(this) ? static_cast<QWidget *>(L_L[0]) : Btn_OK;
    first->setFocus(Qt::OtherFocusReason);
}

void TFSoftOptions::Create_Lang_List()
{
    SL_Languages = LanguageFiles::list(m_context.languageDir());
    Show_Page = 1;
    Update_Lang_Page(Show_Page);
}

void TFSoftOptions::Update_Lang_Page(int Num_Page)
{
    const int count = SL_Languages.size();
    setSelectedLanguageLine();
    setPageIndicator();
    Btn_Prev->setVisible(Num_Page != 1);
    Btn_Next->setVisible(Num_Page != LanguageFiles::pageCount(count));

    const int shown = LanguageFiles::entriesOnPage(count, Num_Page);
    const int first = (Num_Page - 1) * LanguageFiles::slotsPerPage;
    for (int slot = 0; slot < slotCount; ++slot) {
        if (slot < shown) {
            showSlot(slot, SL_Languages.at(first + slot));
        } else {
            I_L[slot]->hide();
            L_L[slot]->hide();
        }
    }
}

void TFSoftOptions::showSlot(int slot, const QString &fileName)
{
    const QString name = LanguageFiles::languageName(fileName);
    L_L[slot]->setFullText(name);
    L_L[slot]->show();
    const QPixmap flag = flagFor(m_context.languageDir(), name);
    I_L[slot]->setPixmap(flag);
    I_L[slot]->setVisible(!flag.isNull());
}

void TFSoftOptions::Btn_NextClick(QObject *sender)
{
    const int pages = LanguageFiles::pageCount(SL_Languages.size());
    if (sender == Btn_Next && pages >= Show_Page + 1)
        ++Show_Page;
    else if (sender == Btn_Prev && Show_Page - 1 > 0)
        --Show_Page;
    Update_Lang_Page(Show_Page);
}

void TFSoftOptions::LangClick(int slot)
{
    const int entry = (Show_Page - 1) * LanguageFiles::slotsPerPage + slot;
    if (entry < 0 || entry >= SL_Languages.size())
        return;
    const QString name = LanguageFiles::languageName(SL_Languages.at(entry));
    const AppContext &c = m_context;
    if (!m_prompter.question(this,
                             c.text(Str::ChangeLanguageFrom) + Language_In_Use + c.text(Str::ChangeLanguageTo) + name
                                 + c.text(Str::ChangeLanguageEnd)))
        return;

    Language_In_Use = name;
    // The stored setting changes only on OK, so the table is loaded from a copy.
    QString loadedLanguage = name;
    Load_Language(m_context.strings(), loadedLanguage, m_context.languageDir());
    if (m_callbacks.changeLanguage)
        m_callbacks.changeLanguage();
    setSelectedLanguageLine();
}

void TFSoftOptions::Update_CheckBox()
{
    CB_Update->setEnabled(CB_En_Con->isChecked());
    Btn_Check_Update->setEnabled(CB_Update->isEnabled() && CB_Update->isChecked());
}

void TFSoftOptions::Btn_Check_UpdateClick()
{
    const bool newer = m_callbacks.checkVersion && m_callbacks.checkVersion();
    if (newer)
        LL_Check_Update->setLink(WebEndpoints::downloadPage(), m_context.text(Str::NewVersionAvailable));
    else
        LL_Check_Update->setPlainText(m_context.text(Str::NoUpdateAvailable));
    LL_Check_Update->show();
}

void TFSoftOptions::LL_Check_UpdateLinkClick(const QString &target)
{
    m_prompter.openUrl(QUrl(target, QUrl::StrictMode));
}

void TFSoftOptions::Btn_OKClick()
{
    Settings &settings = m_context.settings();
    settings.language = Language_In_Use;
    settings.enableInternet = CB_En_Con->isChecked();
    settings.enableUpdate = CB_Update->isChecked();
    accept();
}
