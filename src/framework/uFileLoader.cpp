#include "uFileLoader.h"

#include "uConvert.h"
#include "uCurrentProject.h"
#include "uFileConsent.h"
#include "uGraphicTools.h"
#include "uLangStrings.h"
#include "uPMControls.h"
#include "uPMPorts.h"
#include "uPictureStore.h"
#include "uPortLoadSets.h"
#include "uProjectFiles.h"
#include "uSettings.h"
#include "uSheet.h"
#include "uTrace.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

std::vector<std::unique_ptr<TFLSet>> FLSetList;
bool ProjectLoading = false;
bool ProjectSaving = false;
TLoadSaveProgress *TFileLoad::Progress = nullptr;

namespace {
const THookCheck ProgressShown("TFileLoad::Progress", [] { return TFileLoad::Progress != nullptr; });
} // namespace

THook<void(const QString &)> TFileLoad::ReportError{"TFileLoad::ReportError"};
QString TFileLoad::SaveOpenError;
QString TFileLoad::SaveWriteError;
QString TFileLoad::LoadFailure;

namespace ufileloader {
const TResString sflsavefile("ufileloader.sflsavefile", "Speichert Datei");
const TResString sflloadfile("ufileloader.sflloadfile", "Lädt Datei");
const TResString sflopenerror("ufileloader.sflopenerror", "Fehler beim Öffnen der Datei \"%1\": %2");
const TResString sflmissing("ufileloader.sflmissing", "nicht vorhanden");
const TResString sfltoolarge("ufileloader.sfltoolarge", "größer als %1 MiB");
const TResString sflnoproject("ufileloader.sflnoproject", "kein Pelmora-Projekt");
const TResString sflnotregular("ufileloader.sflnotregular", "keine gewöhnliche Datei");
const TResString sflunreadable("ufileloader.sflunreadable", "nicht lesbar (%1)");
const TResString sflcutshort("ufileloader.sflcutshort",
    "Die Datei \"%1\" endet mitten in einer Zeile und ist vielleicht abgeschnitten. Gelesene Instrumente: %2.");
} // namespace ufileloader

namespace {

constexpr std::size_t MaxNameLength = 16;

std::string CutName(std::string_view S)
{
    return std::string(S.substr(0, MaxNameLength));
}

bool IsBlankOrControl(char C) { return static_cast<unsigned char>(C) <= ' '; }
bool IsControl(char C) { return static_cast<unsigned char>(C) < ' ' || C == 127; }

std::string_view TrimRight(std::string_view S)
{
    while (!S.empty() && IsBlankOrControl(S.back()))
        S.remove_suffix(1);
    return S;
}

bool IsDigitChar(char C) { return C >= '0' && C <= '9'; }

char LowerAscii(char C) { return (C >= 'A' && C <= 'Z') ? char(C - 'A' + 'a') : C; }

bool SameTextAscii(std::string_view A, std::string_view B)
{
    if (A.size() != B.size())
        return false;
    for (std::size_t I = 0; I < A.size(); ++I)
        if (LowerAscii(A[I]) != LowerAscii(B[I]))
            return false;
    return true;
}

// An optional "-" and at least one digit from Pos on; Pos moves past them.
bool ReadSignedDigits(std::string_view S, std::size_t &Pos, int &V)
{
    std::size_t Start = Pos;
    if (Pos < S.size() && S[Pos] == '-')
        ++Pos;
    std::size_t Digits = Pos;
    while (Pos < S.size() && IsDigitChar(S[Pos]))
        ++Pos;
    if (Pos == Digits)
        return false;
    bool Ok = false;
    V = StrToIntSaturated(S.substr(Start, Pos - Start), Ok);
    return Ok;
}

// The text from a marker's end up to the next blank; Ok false when the
// marker is missing or, with NeedBlank, no blank follows.
std::string_view MarkerValue(std::string_view S, std::string_view Marker, bool NeedBlank, bool &Found)
{
    Found = false;
    std::size_t P = S.find(Marker);
    if (P == std::string_view::npos)
        return {};
    std::size_t Start = P + Marker.size();
    std::size_t End = S.find(' ', Start);
    if (End == std::string_view::npos) {
        if (NeedBlank)
            return {};
        End = S.size();
    }
    Found = true;
    return S.substr(Start, End - Start);
}

const char *const StyleWords[] = {"bold", "italic", "strikeout", "underline"};

bool HasStyle(const QFont &F, int I)
{
    switch (I) {
    case 0: return F.bold();
    case 1: return F.italic();
    case 2: return F.strikeOut();
    default: return F.underline();
    }
}

void SetStyle(QFont &F, int I)
{
    switch (I) {
    case 0: F.setBold(true); break;
    case 1: F.setItalic(true); break;
    case 2: F.setStrikeOut(true); break;
    default: F.setUnderline(true); break;
    }
}

// The files hold sizes in whole points. A font set by its pixel height (the
// console's) is converted at the common 96 pixels per inch; no size is ever
// written as 0, which would read back as no size at all.
int PointSize(const QFont &F)
{
    if (F.pointSizeF() > 0)
        return std::max(1, int(std::lround(F.pointSizeF())));
    if (F.pixelSize() > 0)
        return std::max(1, int(std::lround(F.pixelSize() * 72.0 / 96.0)));
    return QFont().pointSize();
}

// A new file is written beside the old one and then takes its place; only a
// regular file is replaced, by the one rule for every file a project names.
// Written unbuffered, a write that fails says why: the commit would take a
// file whose buffered end could not be written (a full disk) in place of the
// old one. Why gets the reason a file cannot be opened so.
bool OpenReplacing(QSaveFile &F, QString *Why)
{
    if (!RegularOrAbsent(QFile::encodeName(F.fileName()).toStdString())) {
        if (Why)
            *Why = errno ? QString::fromLocal8Bit(std::strerror(errno)) : ufileloader::sflnotregular.Text();
        return false;
    }
    if (F.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return true;
    if (Why)
        *Why = F.errorString();
    return false;
}

// A short write is no error yet; the write after it fails and says why.
bool WriteAll(QFileDevice &F, std::string_view Text)
{
    while (!Text.empty()) {
        const qint64 N = F.write(Text.data(), qint64(Text.size()));
        if (N <= 0)
            return false;
        Text.remove_prefix(std::size_t(N));
    }
    return true;
}

} // namespace

// ---- lines in and out ----

// The size is looked at before anything is read, and the read stops past
// MaxBytes all the same: the file may grow meanwhile.
TLinesRead TFLLines::LoadFromFile(const QString &FileName, qint64 MaxBytes)
{
    Clear();
    FReadError.clear();
    QFile F(FileName);
    if (!TProjectFiles::OpenFile(F, TFileOpen::Read)) {
        const int Error = errno; // as the opening left it
        if (Error == ENOENT)
            return TLinesRead::Missing;
        if (Error != 0)
            FReadError = QString::fromLocal8Bit(std::strerror(Error));
        return TLinesRead::NotRead;
    }
    if (F.size() > MaxBytes)
        return TLinesRead::TooLarge;
    const QByteArray Data = F.read(MaxBytes + 1);
    if (F.error() != QFileDevice::NoError) {
        FReadError = F.errorString();
        return TLinesRead::NotRead;
    }
    if (Data.size() > MaxBytes)
        return TLinesRead::TooLarge;
    SetText(std::string_view(Data.constData(), std::size_t(Data.size())));
    return TLinesRead::Read;
}

// Line feeds end lines. A file of nothing but line ends is the most lines a
// size can hold, so each line costs only where it ends. Lines are counted in
// int, so no more text than an int counts is taken.
void TFLLines::SetText(std::string_view Text)
{
    Clear();
    FText.assign(Text.substr(0, std::size_t(std::numeric_limits<int>::max())));
    FEnds.reserve(std::size_t(std::count(FText.begin(), FText.end(), '\n')) + 1);
    for (std::size_t At = 0; At < FText.size();) {
        const std::size_t End = std::min(FText.find('\n', At), FText.size());
        FEnds.push_back(std::uint32_t(End));
        At = End + 1;
    }
}

void TFLLines::Clear()
{
    FText.clear();
    FEnds.clear();
    FIndex = 0;
}

// A carriage return before the line feed belongs to the line end.
void TFLLines::ReadLine(std::string &S, bool &Ok)
{
    Ok = FIndex < LineCount();
    if (!Ok)
        return;
    const std::size_t Begin = FIndex == 0 ? 0 : FEnds[std::size_t(FIndex - 1)] + 1;
    std::size_t End = FEnds[std::size_t(FIndex++)];
    if (End > Begin && FText[End - 1] == '\r')
        --End;
    S.assign(FText, Begin, End - Begin);
}

void TFLLines::UnreadLine()
{
    if (FIndex > 0)
        --FIndex;
}

void TFLWriter::WriteLine(std::string_view S)
{
    FText += TrimRight(S);
    FText += '\n';
}

bool TFLWriter::Commit(const QString &FileName, QString *Why) const
{
    QSaveFile F(FileName);
    if (!OpenReplacing(F, Why))
        return false;
    if (WriteAll(F, FText) && F.commit())
        return true;
    if (Why)
        *Why = F.errorString();
    F.cancelWriting();
    return false;
}

bool TFLWriter::CanWrite(const QString &FileName, QString *Why)
{
    QSaveFile F(FileName);
    if (!OpenReplacing(F, Why))
        return false;
    F.cancelWriting();
    return true;
}

int SaneFontSize(int Size)
{
    if (Size < MinFontSize)
        return DefaultFontSize;
    return std::min(Size, MaxFontSize);
}

// ---- entry kinds ----

TFLEintrag::TFLEintrag(std::string_view Key) : Key(CutName(Key)) {}

std::string TFLEInteger::Format(const int &V) const { return std::to_string(V); }

bool TFLEInteger::Parse(std::string_view S, int &V) const
{
    bool Ok = false;
    V = StrToIntSaturated(S, Ok);
    return Ok;
}

std::string TFLEReal::Format(const double &V) const { return FloatToStrComma(V); }

bool TFLEReal::Parse(std::string_view S, double &V) const
{
    bool Ok = false;
    V = StrToRealSaturated(S, Ok);
    return Ok;
}

std::string TFLEBool::Format(const bool &V) const { return BoolToText(V); }

bool TFLEBool::Parse(std::string_view S, bool &V) const
{
    bool Ok = false;
    V = StrToBoolCheck(S, Ok);
    return Ok;
}

std::string TFLEColor::Format(const TColor &V) const { return IntToHexStr(int(V)); }

bool TFLEColor::Parse(std::string_view S, TColor &V) const
{
    bool Ok = false;
    V = TColor(TryStrToIntOrZero(S, Ok));
    return Ok;
}

// Control characters inside become blanks, so a value never splits the line;
// a double quote inside stays, the reader takes everything between the outer ones.
std::string TFLEString::Format(const std::string &V) const
{
    std::string Text(TrimRight(V));
    for (char &C : Text)
        if (IsControl(C))
            C = ' ';
    return '"' + Text + '"';
}

bool TFLEString::Parse(std::string_view S, std::string &V) const
{
    if (S.empty() || S.front() != '"' || S.back() != '"')
        return false;
    V = S.size() < 2 ? std::string() : std::string(S.substr(1, S.size() - 2));
    return true;
}

std::string TFLEFont::Format(const TFont &V) const
{
    std::string S = "name=\"" + V.Font.family().toStdString() + "\" size=" +
                    std::to_string(PointSize(V.Font)) + " color=" + IntToHexStr(int(V.Color));
    bool First = true;
    for (int I = 0; I < 4; ++I) {
        if (!HasStyle(V.Font, I))
            continue;
        S += First ? " style=" : ",";
        S += StyleWords[I];
        First = false;
    }
    return S;
}

bool TFLEFont::HoldsName(const QString &Name)
{
    return std::none_of(Name.begin(), Name.end(), [](QChar C) { return C == u'"' || C.unicode() < 32; });
}

// Every marker stands on its own; whatever is missing keeps the defaults of a
// new font, and the font is always taken. A size of 0 or less counts as
// missing: the font has the default size and leaves its size unresolved, so
// whoever takes it may keep a size of its own. The other markers are looked for
// outside the name, which may hold their words ("Xsize=3").
bool TFLEFont::Parse(std::string_view Value, TFont &V) const
{
    V = TFont();
    QFont F;
    F.setBold(false);
    F.setItalic(false);
    F.setStrikeOut(false);
    F.setUnderline(false);
    std::string S(Value);
    std::size_t P = S.find("name=\"");
    if (P != std::string::npos) {
        std::size_t Start = P + 6, End = S.find('"', Start);
        if (End != std::string::npos && End > Start)
            F.setFamily(QString::fromStdString(S.substr(Start, End - Start)));
        if (End != std::string::npos)
            S.erase(P, End + 1 - P);
    }
    bool Found = false, Ok = false;
    std::string_view T = MarkerValue(S, "size=", true, Found);
    int Size = StrToIntSaturated(T, Ok);
    if (Found && Ok && Size > 0)
        F.setPointSize(SaneFontSize(Size));
    T = MarkerValue(S, "color=", false, Found);
    int Color = TryStrToIntOrZero(T, Ok);
    if (Found && Ok)
        V.Color = TColor(Color);
    T = MarkerValue(S, "style=", false, Found);
    for (int I = 0; Found && I < 4; ++I)
        if (T.find(StyleWords[I]) != std::string_view::npos)
            SetStyle(F, I);
    V.Font = F;
    return true;
}

std::string TFLEEnum::Format(const int &V) const
{
    return V >= 0 && V < int(Items.size()) ? Items[std::size_t(V)] : std::string();
}

bool TFLEEnum::Parse(std::string_view S, int &V) const
{
    for (std::size_t I = 0; I < Items.size(); ++I)
        if (SameTextAscii(S, Items[I])) {
            V = int(I);
            return true;
        }
    return false;
}

void TFLEIntXY::WriteValue(void *Obj, std::string &S)
{
    int X = 0, Y = 0;
    GetX(Obj, Index, X);
    GetY(Obj, Index, Y);
    S = "x=" + std::to_string(X) + " y=" + std::to_string(Y);
}

// "x=<X><any>y=<Y>"; negative coordinates are taken, since instruments may
// sit partly left of or above the visible sheet.
void TFLEIntXY::ReadValue(void *Obj, std::string_view Value)
{
    if (Value.size() < 3 || Value[0] != 'x')
        return;
    std::size_t Pos = 2;
    int X = 0, Y = 0;
    if (!ReadSignedDigits(Value, Pos, X))
        return;
    if (Pos + 1 >= Value.size() || Value[Pos + 1] != 'y')
        return;
    Pos += 3;
    if (!ReadSignedDigits(Value, Pos, Y))
        return;
    SetX(Obj, Index, X);
    SetY(Obj, Index, Y);
}

void TFLEIntXY::ValueCopy(void *Dest, void *Source)
{
    int X = 0, Y = 0;
    GetX(Source, Index, X);
    SetX(Dest, Index, X);
    GetY(Source, Index, Y);
    SetY(Dest, Index, Y);
}

// ---- sets ----

TFLSet::TFLSet(std::string_view Name, std::type_index Handle) : FName(CutName(Name)), FHandle(Handle) {}

void TFLSet::Register(TFLSet *S) { FLSetList.emplace_back(S); }

void TFLSet::CheckHandle(std::type_index T) const
{
    if (T != FHandle)
        throw std::logic_error("save set " + FName + " used with an object of another class");
}

void TFLSet::SaveRaw(TFLWriter &W, void *Obj)
{
    W.WriteLine(FName);
    std::string S;
    // Enabled is tested as each entry is reached: a count getter written
    // before its elements enables or disables them on the way.
    for (const auto &E : FEntries) {
        if (!E->Enabled)
            continue;
        S.clear();
        E->WriteValue(Obj, S);
        W.WriteLine(E->Key + ' ' + S);
    }
}

void TFLSet::CopyRaw(void *Dest, void *Source)
{
    for (const auto &E : FEntries)
        E->ValueCopy(Dest, Source);
}

// The key must be followed by a blank, so "source1" never takes a "source10" line.
void TFLSet::ReadEntryRaw(void *Obj, std::string_view Line, int &Expected)
{
    auto Matches = [Line](const TFLEintrag &E) {
        return Line.size() > E.Key.size() && Line.starts_with(E.Key) && Line[E.Key.size()] == ' ';
    };
    const int N = int(FEntries.size());
    int Hit = -1;
    if (Expected >= 0 && Expected < N && Matches(*FEntries[std::size_t(Expected)]))
        Hit = Expected;
    for (int I = 0; Hit < 0 && I < N; ++I)
        if (Matches(*FEntries[std::size_t(I)]))
            Hit = I;
    if (Hit < 0)
        return;
    TFLEintrag &E = *FEntries[std::size_t(Hit)];
    E.ReadValue(Obj, Line.substr(E.Key.size() + 1));
    Expected = Hit + 1;
}

void TFLSet::ReadBlock(void *Obj, TFLLines &Lines)
{
    int Expected = 0;
    std::string Line;
    bool Ok = true;
    for (;;) {
        Lines.ReadLine(Line, Ok);
        if (!Ok)
            return;
        if (Line.empty())
            continue;
        if (Line.front() == 'P') {
            Lines.UnreadLine();
            return;
        }
        if (Obj)
            ReadEntryRaw(Obj, Line, Expected);
    }
}

void TFLSet::LoadSet(TFLLines &Lines)
{
    ReadBlock(Factory ? Factory() : nullptr, Lines);
}

void TFLSet::EnableIndexed(std::string_view Group, int Last)
{
    for (const auto &E : FEntries)
        if (E->Group == Group)
            E->Enabled = E->Index <= Last;
}

TFLEintrag *TFLSet::Entry(std::string_view Key) const
{
    for (const auto &E : FEntries)
        if (E->Key == Key)
            return E.get();
    return nullptr;
}

// ---- project files ----

void TFileLoad::Init()
{
    ProjectLoading = false;
    ProjectSaving = false;
}

TFLSet *TFileLoad::SetOfHeader(std::string_view Line)
{
    for (const auto &S : FLSetList)
        if (Line.starts_with(S->Name()))
            return S.get();
    return nullptr;
}

namespace {

void Step(TLoadSaveProgress *P)
{
    if (P)
        P->StepIt();
}

void WriteSheet(TFLWriter &W, TSheet *Sheet, TLoadSaveProgress *Progress)
{
    if (TFLSet *S = TSheet::LoadSet())
        S->SaveSet(W, Sheet);
    for (TPMElement *E : Sheet->ElementList) {
        Step(Progress);
        if (E->Attached)
            continue;
        if (!E->PMFileLoadSet) {
            if (TFileLoad::ReportError)
                TFileLoad::ReportError(QStringLiteral("PMFileLoadSet not assigned in Unit uInit!"));
            continue;
        }
        E->PMFileLoadSet->SaveSet(W, E);
    }
}

} // namespace

void TFileLoad::WriteProject(TFLWriter &W, TLoadSaveProgress *Progress)
{
    if (TFLSet *S = TProjectGeneralSettings::LoadSet())
        S->SaveSet(W, TProjectGeneralSettings::GetInstance());
    Step(Progress);
    for (TPMPort *Port : PortList) {
        if (TFLSet *S = PortLoadSet(Port))
            S->SaveSet(W, Port);
        Step(Progress);
    }
    for (TSheet *Sheet : SheetList)
        WriteSheet(W, Sheet, Progress);
}

void TFileLoad::SaveProject(const std::string &Name, bool &Ok)
{
    if (ProjectLoading || ProjectSaving)
        return;
    ProjectSaving = true;
    SaveOpenError.clear();
    SaveWriteError.clear();
    const QString FileName = QString::fromStdString(Name);
    Ok = TFLWriter::CanWrite(FileName, &SaveOpenError);
    if (!Ok) {
        ProjectSaving = false;
        return;
    }
    if (Progress) {
        Progress->Open(ufileloader::sflsavefile);
        Progress->SetMax(int(PortList.size()) + TSheet::ElementCountAll() + 1);
    }
    TFLWriter W;
    WriteProject(W, Progress);
    Ok = W.Commit(FileName, &SaveWriteError);
    if (Ok)
        TCurrentProject::WrittenTo(Name);
    if (Progress) {
        Progress->SetPosition(100);
        Progress->Finish();
    }
    ProjectSaving = false;
}

int TFileLoad::LoadLines(TFLLines &Lines, TLoadSaveProgress *Progress)
{
    std::string Line;
    bool Ok = true;
    int Instruments = 0;
    const int Count = std::max(1, Lines.LineCount());
    for (;;) {
        Lines.ReadLine(Line, Ok);
        if (!Ok)
            break;
        if (Line.empty() || Line.front() != 'P')
            continue;
        if (Progress)
            Progress->SetPosition(Lines.LineIndex() * 95 / Count + 5);
        if (TFLSet *S = SetOfHeader(Line)) {
            Instruments += S->HandleType() == typeid(TPMElement);
            S->LoadSet(Lines);
        }
    }
    return Instruments;
}

namespace {

// An empty file loses nothing when it is taken for a new project; one with
// something in it but no set would be destroyed by the next save.
bool HoldsProject(TFLLines &Lines)
{
    bool Found = Lines.LineCount() == 0;
    std::string Line;
    for (bool Ok = true; Ok && !Found;) {
        Lines.ReadLine(Line, Ok);
        Found = Ok && Line.starts_with('P') && TFileLoad::SetOfHeader(Line);
    }
    Lines.Rewind();
    return Found;
}

// Reads FileName into Lines; why they hold no project, or empty when they do.
QString ReadFailure(TFLLines &Lines, const QString &FileName)
{
    using namespace ufileloader;
    if (FileName.trimmed().isEmpty())
        return sflmissing;
    switch (Lines.LoadFromFile(FileName, TFileLoad::MaxProjectBytes)) {
    case TLinesRead::Read:
        return HoldsProject(Lines) ? QString() : sflnoproject.Text();
    case TLinesRead::Missing:
        return sflmissing;
    case TLinesRead::TooLarge:
        return sfltoolarge.Text().arg(TFileLoad::MaxProjectBytes / (1024 * 1024));
    case TLinesRead::NotRead:
        break;
    }
    return Lines.ReadError().isEmpty() ? sflnotregular.Text() : sflunreadable.Text().arg(Isolated(Lines.ReadError()));
}

} // namespace

void TFileLoad::LoadProject(const std::string &Name, bool &Ok)
{
    if (ProjectLoading || ProjectSaving)
        return;
    ProjectLoading = true;
    // What the user allowed for the project before holds for none loaded now.
    TFileConsent::Clear();
    if (Progress) {
        Progress->Open(ufileloader::sflloadfile);
        Progress->SetPosition(5);
    }
    // Once the progress form covers the sheets (its backdrop is a picture of
    // the window as it was), they are not painted until the load is over.
    TSheet::HoldPaints(true);
    TFLLines Lines;
    const QString FileName = QString::fromStdString(Name);
    LoadFailure = ReadFailure(Lines, FileName);
    Ok = LoadFailure.isEmpty();
    if (!Ok) {
        EndLoad();
        if (Progress)
            Progress->Close();
        return;
    }
    // The project's relative names lie in the folder of the file read.
    const bool CutShort = Lines.EndsInsideLine();
    TCurrentProject::ReadFrom(Name, CutShort);
    const int Instruments = LoadLines(Lines, Progress);
    Lines.Clear();
    if (Progress) {
        Progress->SetPosition(100);
        Progress->Finish();
    }
    EndLoad();
    if (CutShort && ReportError)
        ReportError(ufileloader::sflcutshort.Text().arg(Isolated(FileName), QString::number(Instruments)));
}

QString TFileLoad::OpenErrorText(const QString &Name)
{
    return ufileloader::sflopenerror.Text().arg(Isolated(Name), LoadFailure);
}

// Pictures that no instrument holds after all go once the loaded project is
// shown: until then its instruments may still name them.
void TFileLoad::EndLoad()
{
    ProjectLoading = false;
    TPictureStore::PruneLater();
    TSheet::HoldPaints(false);
}
