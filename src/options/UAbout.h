#pragma once

#include <QDialog>

class TextButton;
class ImageButton;
class Prompter;
class QLabel;

// The about box: the software, its code, version and manual code, and the link to
// the maker's web site. Its texts are fixed English texts.
class TFAbout : public QDialog
{
    Q_OBJECT

public:
    explicit TFAbout(Prompter &prompter, QWidget *parent = nullptr);

    void Label4Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();

    Prompter &m_prompter;
    TextButton *Image2;
    QLabel *Label2;
    QLabel *Label9;
    QLabel *Label10;
    QLabel *Label12;
    TextButton *Label4;
    ImageButton *LbButton1;
};
