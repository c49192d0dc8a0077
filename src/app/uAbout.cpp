/*
 * Builds the about window from fixed-position controls, and fills its texts on demand. The version
 * box gets the version, platform and build date, and the two other boxes get the info and licence
 * texts. FillTexts reads the language strings when it runs, so calling it again after a language
 * change shows the new texts.
 */
#include "uAbout.h"

#include "uLangStrings.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QSysInfo>

// This string is also written to the settings and project files.
const char *const PelmoraVersion = "V1.1";

namespace uabout {
// Each string has a key and a German text.
const TResString saboutpelmora("uabout.saboutpelmora", "Über Pelmora");
const TResString saboutversion("uabout.saboutversion", "Version: ");
const TResString saboutdate("uabout.saboutdate", "Datum: ");
const TResString saboutinfo("uabout.saboutinfo",
    "Pelmora baut Bedienfelder für Geräte, die über eine serielle Leitung, UDP oder HTTP "
    "ein einfaches Textprotokoll sprechen: Anzeigen, Diagramme, LEDs, Taster, Sender und "
    "Rekorder auf Arbeitsblättern, jedes an einen von 1000 Kanälen oder an eine Formel "
    "über Kanäle gebunden.\n\nEin Datenpaket hat die Form \"#\" + Kanal + \"F\" (Zahl) oder "
    "\"S\" (Text) + Wert + \";\", zum Beispiel \"#1F10;\" oder \"#25STest;\".");
const TResString saboutlicense("uabout.saboutlicense",
    "Die Benutzeroberfläche verwendet die Qt-Bibliothek (LGPL-3.0) und die Schriftart "
    "DejaVu Sans.");
} // namespace uabout

namespace {
// Creates a read-only, frameless text box at a fixed place, named so it can be found among the
// form's children.
QPlainTextEdit *Memo(QWidget *parent, const char *name, const QRect &r)
{
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(name);
    m->setReadOnly(true);
    m->setFrameShape(QFrame::NoFrame);
    m->setGeometry(r);
    return m;
}
} // namespace

TFormAbout::TFormAbout(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormAbout"));
    resize(722, 592);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    Label1 = new QLabel(QStringLiteral("Pelmora"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont big = font();
    big.setPixelSize(30);
    big.setBold(true);
    Label1->setFont(big);
    Label1->setGeometry(24, 16, 674, 40);

    MemoVersion = Memo(this, "MemoVersion", QRect(24, 64, 674, 52));
    MemoInfo = Memo(this, "MemoInfo", QRect(24, 128, 674, 300));
    MemoLicense = Memo(this, "MemoLicense", QRect(24, 440, 674, 136));
}

void TFormAbout::FillTexts()
{
    // For example, "V1.1 (" plus the system's name and processor type plus ")".
    const QString platform = QSysInfo::prettyProductName() + u' ' + QSysInfo::currentCpuArchitecture();
    MemoVersion->clear();
    MemoVersion->appendPlainText(uabout::saboutversion.Text() + QLatin1String(PelmoraVersion)
                                 + QStringLiteral(" (") + platform + u')');
    // __DATE__ is the day the file was compiled, not the day the program runs.
    MemoVersion->appendPlainText(uabout::saboutdate.Text() + QStringLiteral(__DATE__));
    MemoInfo->setPlainText(uabout::saboutinfo);
    MemoLicense->setPlainText(uabout::saboutlicense);
}
