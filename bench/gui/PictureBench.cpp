// Pictures on the paths the program takes: a picture instrument naming a file
// (what reading a project's "picFile1" key does) and the size changes of a
// picture instrument and of a sheet background whose picture is shown smaller
// than its file (what typing a size does). Files are written into a
// temporary folder at the start.
#include "PictureFiles.h"
#include "uBmpFace.h"
#include "uPMPicture.h"
#include "uSheet.h"
#include "uSheetBckgnd.h"

#include <QApplication>
#include <QFileInfo>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

QTemporaryDir &Folder()
{
    static QTemporaryDir dir;
    return dir;
}

// A picture that is no plain colour, so that it compresses as a photograph
// does rather than to nothing.
QString WritePattern(const QString &name, int w, int h)
{
    const QString path = Folder().filePath(name);
    if (QFile::exists(path))
        return path;
    QImage img(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y) {
        uchar *line = img.scanLine(y);
        for (int x = 0; x < w; ++x) {
            line[3 * x] = uchar(x / 40 + y / 40);
            line[3 * x + 1] = uchar(x / 97);
            line[3 * x + 2] = uchar((x ^ y) & 0x3f);
        }
    }
    QImageWriter writer(path);
    writer.setQuality(90); // for PNG: little compression, so it is written quickly
    writer.write(img);
    return path;
}

// Files whose header claims far more pixels than their size suggests.
struct THuge {
    const char *Name;
    int W, H, ColourType;
};
const THuge Huge[] = {
    {"grey-1e6x1000.png", 1000000, 1000, 0},  // 977 KB
    {"grey-1e6x20000.png", 1000000, 20000, 0}, // 19.5 MB
    {"rgb-40000x25000.png", 40000, 25000, 2},  // 10^9 pixels, through the toolkit's reader
};

// A new stamp, so that the file is read again rather than taken from the store.
void Touch(const QString &path)
{
    static long tick = 0;
    const timespec times[2] = {{0, UTIME_OMIT}, {1000000 + ++tick, 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

// The run sheet shown, as the program has it: a hidden instrument learns of
// a size change only when it is shown.
struct TSheetOnce {
    TSheetOnce()
    {
        RunSheet.resize(1200, 900);
        TSheet::CreateFirstSheet(&RunSheet);
        RunSheet.show();
        for (int i = 0; i < 1000 && !(RunSheet.windowHandle() && RunSheet.windowHandle()->isExposed()); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ~TSheetOnce()
    {
        while (!SheetList.empty())
            delete SheetList.back();
    }
    QWidget RunSheet;
};

// A project naming the file: the picture instrument reads it when its file
// key is read. A picture above what is read is crossed out instead.
void NamePicture(benchmark::State &state, const QString &path)
{
    state.SetLabel(QFileInfo(path).fileName().toStdString());
    TSheetOnce sheet;
    std::unique_ptr<TPMPicture> p(TPMPicture::ElemCreate());
    std::string name = path.toStdString();
    for (auto _ : state) {
        state.PauseTiming();
        Touch(path);
        state.ResumeTiming();
        p->SetPicFile(1, name);
    }
    state.counters["crossed out"] = p->Images[1]->Failed() ? 1 : 0;
}

void BM_NameHugePicture(benchmark::State &state)
{
    const THuge &h = Huge[state.range(0)];
    const QString path = Folder().filePath(h.Name);
    if (!QFile::exists(path) && !WriteBlackPng(path, h.W, h.H, h.ColourType))
        state.SkipWithError("cannot write the picture");
    else
        NamePicture(state, path);
}
BENCHMARK(BM_NameHugePicture)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(1);

// Pictures a user may name, as large as is read or larger.
struct TLarge {
    const char *Name;
    int W, H;
};
const TLarge Large[] = {
    {"pattern-9000x9000.png", 9000, 9000},
    {"pattern-9001x9001.png", 9001, 9001},
    {"pattern-12000x9000.png", 12000, 9000},
    {"pattern-12000x9000.jpg", 12000, 9000},
};

void BM_NameLargePicture(benchmark::State &state)
{
    const TLarge &l = Large[state.range(0)];
    NamePicture(state, WritePattern(l.Name, l.W, l.H));
}
BENCHMARK(BM_NameLargePicture)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(2);

// Pictures shown smaller than their files: a photograph, and PNG files as
// large as is read and one pixel more each way.
const TLarge Shown[] = {
    {"pattern-4000x3000.jpg", 4000, 3000},
    {"pattern-9000x9000.png", 9000, 9000},
    {"pattern-9001x9001.png", 9001, 9001},
};

// Typed sizes of a picture shown smaller than its file, each an event of its
// own: down (600, then 550 and 500 timed) or up (500, then 600 timed). Down
// draws from what is held; up shows more than is held and reads the file.
// The size before, untimed, may read the file too: a few iterations.
template <typename TSetWidth>
void SizeChanges(benchmark::State &state, TSetWidth setWidth)
{
    const bool down = state.range(1) == 0;
    for (auto _ : state) {
        state.PauseTiming();
        setWidth(down ? 600 : 500);
        QCoreApplication::processEvents(); // the store lets go of what no one holds
        state.ResumeTiming();
        for (int side : down ? std::vector<int>{550, 500} : std::vector<int>{600}) {
            setWidth(side);
            QCoreApplication::processEvents();
        }
    }
    state.SetLabel(std::string(Shown[state.range(0)].Name) + (down ? " down twice" : " up once"));
}

QString ShownFile(const benchmark::State &state)
{
    const TLarge &l = Shown[state.range(0)];
    return WritePattern(l.Name, l.W, l.H);
}

// A stretched picture instrument, 450 high, whose width is typed.
void BM_PictureSizeChange(benchmark::State &state)
{
    std::string name = ShownFile(state).toStdString();
    TSheetOnce sheet;
    std::unique_ptr<TPMPicture> p(TPMPicture::ElemCreate());
    int mode = TPMPicture::ModeStretch, w = 600, h = 450;
    p->SetViewMode(mode);
    p->SetSizeX(w);
    p->SetSizeY(h);
    p->SetPicFile(1, name);
    SizeChanges(state, [&](int side) { p->SetSizeX(side); });
}
BENCHMARK(BM_PictureSizeChange)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(4);

// A sheet background in fixed width, whose width is typed.
void BM_BackgroundSizeChange(benchmark::State &state)
{
    QString file = ShownFile(state);
    TSheetOnce sheet;
    TSheetBckgnd *b = SheetList.front()->Bckgnd.get();
    int w = 600;
    b->SetPicWidth(w);
    b->SetPicFile(file);
    SizeChanges(state, [&](int side) { b->SetPicWidth(side); });
}
BENCHMARK(BM_BackgroundSizeChange)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace
