/*
 * Builds the miscellaneous page in two rows. The upper row holds mail settings: service radios
 * with MAPI and SMTP buttons, plus attachment type and folder controls. The lower row holds two
 * group boxes, one for the cutter rectangle and one for the pen of the inserted text. Every
 * control is named through the NewOption helpers or setObjectName so the dialog's other code can
 * look it up; the page takes nothing from kit.
 */
#include "app/optiondlg/OptionPages.h"

#include "document/AnnotationDialogs.h"

#include <QCheckBox>
#include <QFontComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace ov::app {

// "Sonstige": mail, the cutter frame and the inserted text.
QWidget *BuildOtherPage(const OptionPageKit &)
{
    QVBoxLayout *v = nullptr;
    QWidget *page = NewOptionPage("OtherTabSheet", &v);

    auto *mail = new QHBoxLayout;
    auto *service = NewOptionRadios(page, "MailServiceRadioGroup", QStringLiteral("&Versend Service"));
    // The cast relies on NewOptionRadios using a QGridLayout; the two configure buttons go into
    // row 3, column 0 of that grid, inside the service group box.
    auto *sl = static_cast<QGridLayout *>(service->layout());
    auto *configure = new QHBoxLayout;
    configure->addWidget(NewOptionButton(service, "MapiConfigButton", QStringLiteral("MAPI konfigurieren...")));
    configure->addWidget(NewOptionButton(service, "SmtpConfigButton", QStringLiteral("SMTP &konfigurieren...")));
    sl->addLayout(configure, 3, 0);
    // Stretch 1 gives the service group the spare width, leaving the attachment column at its
    // preferred width.
    mail->addWidget(service, 1);
    auto *attach = new QVBoxLayout;
    attach->addWidget(NewOptionRadios(page, "AttachTypeRadioGroup", QStringLiteral("&Dateityp des Anhangs"), 2));
    attach->addWidget(NewOptionCheck(page, "GraphicAsAttachCheckBox", QStringLiteral("&Geladene Grafik als Anhang mitschicken")));
    attach->addWidget(NewOptionButton(page, "AttachDirButton", QString::fromUtf8("&Ordner für Anhänge erzeugen")));
    attach->addWidget(NewOptionButton(page, "AttachClearButton", QStringLiteral("Anhangs-Ordner &leeren")));
    QCheckBox *zip = NewOptionCheck(page, "AttachZipCheckBox", QStringLiteral("Anhang zippen"));
    // The zip option is shown but starts disabled, so the user cannot toggle it here.
    zip->setEnabled(false);
    attach->addWidget(zip);
    mail->addLayout(attach);
    v->addLayout(mail);

    auto *lower = new QHBoxLayout;
    auto *cutter = new QGroupBox(QStringLiteral("&Zuschneide-Rechtecke"), page);
    cutter->setObjectName(QStringLiteral("CutterGroupBox"));
    auto *cg = new QGridLayout(cutter);
    // The cutter grid puts each label in column 0 and its control in column 1, and the two check
    // boxes below span both columns.
    QSpinBox *width = NewOptionNumber(cutter, "CRLineWidthSpinBox", 1, 5);
    auto *lineColour = NewOptionColours(cutter, "CRLineColrComboBox");
    cg->addWidget(NewOptionLabel(cutter, "CRLineWidthLabel", QStringLiteral("&Linienbreite:"), width), 0, 0);
    cg->addWidget(width, 0, 1);
    cg->addWidget(NewOptionLabel(cutter, "CRLineColrLabel", QStringLiteral("Linien&farbe:"), lineColour), 1, 0);
    cg->addWidget(lineColour, 1, 1);
    cg->addWidget(NewOptionCheck(cutter, "CRDotLineCheckBox", QStringLiteral("&Durchgehende Linie")), 2, 0, 1, 2);
    cg->addWidget(NewOptionCheck(cutter, "CoordHintCheckBox", QStringLiteral("Koordinationsdatenausgabe")), 3, 0, 1, 2);
    lower->addWidget(cutter);

    auto *text = new QGroupBox(QString::fromUtf8("&Stiftgrösse der Textausgabe"), page);
    text->setObjectName(QStringLiteral("TextPenGroupBox"));
    auto *tg = new QGridLayout(text);
    QSpinBox *size = NewOptionNumber(text, "TxtPenWidthSpinBox", 6, 72);
    auto *textColour = NewOptionColours(text, "TxtPenColrComboBox");
    tg->addWidget(NewOptionLabel(text, "TxtPenWidthLabel", QString::fromUtf8("Schriftgrösse:"), size), 0, 0);
    tg->addWidget(size, 0, 1);
    tg->addWidget(NewOptionLabel(text, "TxtPenColrLabel", QStringLiteral("Schrift&farbe und Art:"), textColour), 1, 0);
    tg->addWidget(textColour, 1, 1);
    // Made non-editable, so the choice is limited to the font names in the combo's list.
    auto *fonts = new QFontComboBox(text);
    fonts->setObjectName(QStringLiteral("FontNameComboBox"));
    fonts->setEditable(false);
    tg->addWidget(fonts, 2, 0, 1, 2);
    lower->addWidget(text);
    v->addLayout(lower);
    v->addStretch();
    return page;
}

} // namespace ov::app
