// Attacks the project file reader with any text as a whole project file: the
// general set, the three port sets, the sheet set with its background and
// every instrument class's set are registered as at start-up. What was read is
// written back out and every sheet painted, as opening a project shows it.
// Each input finds the project as a new project leaves it, and leaves it so
// again.

#include "EmptyProject.h"
#include "uFileLoader.h"
#include "uPMClassList.h"
#include "uPMControls.h"
#include "uPMPorts.h"
#include "uPortLoadSets.h"
#include "uSettings.h"
#include "uSheet.h"
#include "ProjectFolder.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

void StartOnce()
{
    static bool Started = false;
    if (Started)
        return;
    Started = true;
    setenv("QT_QPA_PLATFORM", "offscreen", 0); // no display needed to read a file
    setenv("PELMORA_TONE", "null", 0);         // tone generators never reach the audio system
    static int Argc = 1;
    static char Name[] = "fuzz_project";
    static char* Argv[] = {Name, nullptr};
    new QApplication(Argc, Argv);
    // The project's folder holds the two pictures the seeds name.
    static QTemporaryDir Folder;
    UseProjectFolder(Folder.path().toStdString() + "/");
    QImage(16, 8, QImage::Format_RGB32).save(Folder.filePath("zu.png"));
    QImage(8, 32, QImage::Format_ARGB32).save(Folder.filePath("offen.png"));
    RegisterInstrumentClasses();
    static auto RunSheet = std::make_unique<QWidget>();
    RunSheet->resize(800, 621);
    TSheet::CreateFirstSheet(RunSheet.get());
    TPMElement::CreateRefreshList();
    TSheet::BuildLoadSet();
    TProjectGeneralSettings::Init();
    RegisterPortLoaders();
    TFileLoad::Init();
    TPMElement::BuildAllLoadSets();
    EmptyProject();
}

// Every instrument paints into an image of its own size however little of it
// shows, so a paint costs what the instruments' whole area costs: inputs whose
// instruments add up to more than a few screens are read and written but not
// painted, or a slow paint of bounded size would pass for a hang.
constexpr qint64 MaxPaintedArea = 16 * 800 * 600;

// Paints what a user would see of every sheet: the visible area only, as the
// window shows it.
void PaintSheets()
{
    qint64 Area = 0;
    for (const TPMElement* E : TSheet::AllElements())
        Area += qint64(E->width()) * E->height();
    if (Area > MaxPaintedArea)
        return;
    for (TSheet* Sheet : SheetList) {
        QImage Image(Sheet->size().boundedTo(QSize(800, 600)), QImage::Format_ARGB32_Premultiplied);
        if (!Image.isNull())
            Sheet->render(&Image);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    StartOnce();
    TFLLines Lines;
    Lines.SetText(std::string_view(reinterpret_cast<const char*>(Data), Size));
    ProjectLoading = true;
    TFileLoad::LoadLines(Lines, nullptr);
    ProjectLoading = false;
    // What was read must write back out.
    TFLWriter W;
    TFileLoad::WriteProject(W, nullptr);
    PaintSheets();
    // Nothing read stays behind, for the next input nor for the leak check at exit.
    EmptyProject();
    QCoreApplication::sendPostedEvents();
    return 0;
}
