#pragma once

#include "common/DialogLook.h"

#include <QStringList>
#include <functional>

class TextButton;
class ImageButton;
class LinkLabel;
class QCheckBox;
class QLabel;
class QTabWidget;
class TextLabel;

// Software Options: the interface language, chosen among the language files
// present, and the internet access with the check for a newer version.
class TFSoftOptions : public DialogFrame
{
    Q_OBJECT

public:
    struct Callbacks
    {
        // The main window's re-application of every window's texts.
        std::function<void()> changeLanguage;
        // Answers whether the maker's site offers a newer version.
        std::function<bool()> checkVersion;
    };

    TFSoftOptions(AppContext &context, Prompter &prompter, Callbacks callbacks, QWidget *parent = nullptr);

    void Set_Lang() override;

    void Create_Lang_List();
    void Update_Lang_Page(int Num_Page);
    void Btn_NextClick(QObject *sender);
    void LangClick(int slot);
    void Update_CheckBox();
    void Btn_Check_UpdateClick();
    void Btn_OKClick();

    QString languageInUse() const { return Language_In_Use; }
    int shownPage() const { return Show_Page; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    static constexpr int slotCount = 6;

    void FormCreate();
    void FormShow();
    void createLanguagePage(QWidget *page);
    void createConnectionPage(QWidget *page);
    void showSlot(int slot, const QString &fileName);
    void setSelectedLanguageLine();
    void setPageIndicator();
    void LL_Check_UpdateLinkClick(const QString &target);

    Callbacks m_callbacks;
    QStringList SL_Languages;
    int Show_Page = 1;
    QString Language_In_Use;

    QTabWidget *PageControl = nullptr;
    QWidget *TS_Language = nullptr;
    QWidget *TS_Con_Options = nullptr;
    QLabel *L_Sel_Lang = nullptr;
    TextLabel *L_Page_Lang = nullptr;
    ImageButton *Btn_Prev = nullptr;
    ImageButton *Btn_Next = nullptr;
    TextButton *I_L[slotCount] = {};
    TextButton *L_L[slotCount] = {};
    QCheckBox *CB_En_Con = nullptr;
    QCheckBox *CB_Update = nullptr;
    ImageButton *Btn_Check_Update = nullptr;
    LinkLabel *LL_Check_Update = nullptr;
    ImageButton *Btn_OK = nullptr;
    ImageButton *Btn_Cancel = nullptr;
};
