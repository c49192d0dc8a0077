#pragma once
// Save sets: one table of typed keys per stored class, bound to the class's
// accessors; the same table writes an object as text lines, reads such lines
// back and copies an object's values to another. TFileLoad writes and reads
// whole project files with them.

#include "uGraphicTools.h"
#include "uHooks.h"

#include <QFont>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

// A font as the files store it: the Qt font plus its colour.
struct TFont {
    QFont Font;
    TColor Color = 0x000000;
};

// Font sizes in points that files and the editor pass on; larger ones only
// come from typing errors.
inline constexpr int MinFontSize = 1;
inline constexpr int MaxFontSize = 200;
inline constexpr int DefaultFontSize = 9;
// A size below MinFontSize gives DefaultFontSize, one above MaxFontSize gives MaxFontSize.
int SaneFontSize(int Size);

// What reading a file of lines came to.
enum class TLinesRead {
    Read,
    // Nothing by that name.
    Missing,
    // No regular file by that name, or one that could not be read.
    NotRead,
    // More bytes than the reader takes: refused unread.
    TooLarge,
};

// The lines of a file being read, with one step back for the block reader.
class TFLLines {
public:
    // Reads a file of at most MaxBytes; the lines are empty unless it was read.
    TLinesRead LoadFromFile(const QString &FileName, qint64 MaxBytes);
    // Why the last LoadFromFile came to NotRead, in the system's words; empty
    // when the name stands for something other than a regular file.
    const QString &ReadError() const { return FReadError; }
    void SetText(std::string_view Text);
    void Clear();
    // Ok false at the end; S is unchanged then.
    void ReadLine(std::string &S, bool &Ok);
    void UnreadLine();
    // Whether the text ends inside a line, without a line end: a file cut
    // short almost always does, and none that the program writes.
    bool EndsInsideLine() const { return !FText.empty() && FText.back() != '\n'; }
    // Back to the first line.
    void Rewind() { FIndex = 0; }
    int LineIndex() const { return FIndex; }
    int LineCount() const { return int(FEnds.size()); }

private:
    std::string FText;
    // Where each line ends in FText: at its line feed or at the end.
    std::vector<std::uint32_t> FEnds;
    int FIndex = 0;
    QString FReadError;
};

// Collects the lines of a file and writes them in one go, so a failed save
// leaves the previous file as it was.
class TFLWriter {
public:
    // Trailing blanks and control characters are cut, as the readers expect.
    void WriteLine(std::string_view S);
    const std::string &Text() const { return FText; }
    // Replaces FileName atomically; false (old file kept) on any error, and
    // then Why gets the reason in the system's words (a full disk).
    bool Commit(const QString &FileName, QString *Why = nullptr) const;
    // Whether FileName could be written at all, before any work is shown;
    // when not, Why gets the reason: the system's words, or that the name
    // stands for something other than a regular file.
    static bool CanWrite(const QString &FileName, QString *Why = nullptr);

private:
    std::string FText;
};

// One key of a save set. Accessors get the object and the entry's Index.
class TFLEintrag {
public:
    explicit TFLEintrag(std::string_view Key);
    virtual ~TFLEintrag() = default;

    // Empty when the entry writes no value (then the line is the bare key).
    virtual void WriteValue(void *Obj, std::string &S) = 0;
    // Value is the text after key and blank; an unaccepted text changes nothing.
    virtual void ReadValue(void *Obj, std::string_view Value) = 0;
    virtual void ValueCopy(void *Dest, void *Source) = 0;

    std::string Key;
    // The element number of an indexed key; accessors that take an index get it.
    int Index = 0;
    // The stem an indexed key belongs to (TFLSet::EnableIndexed).
    std::string Group;
    // Only enabled entries are written; reading and copying ignore it.
    bool Enabled = true;
};

// An entry of one value type: formats and parses its value text.
template <class T>
class TFLETyped : public TFLEintrag {
public:
    using TAccessor = std::function<void(void *, int, T &)>;
    using TFLEintrag::TFLEintrag;

    void WriteValue(void *Obj, std::string &S) override
    {
        T V{};
        Getter(Obj, Index, V);
        S = Format(V);
    }
    void ReadValue(void *Obj, std::string_view Value) override
    {
        T V{};
        if (Parse(Value, V))
            Setter(Obj, Index, V);
    }
    void ValueCopy(void *Dest, void *Source) override
    {
        T V{};
        Getter(Source, Index, V);
        Setter(Dest, Index, V);
    }

    TAccessor Getter, Setter;

protected:
    virtual std::string Format(const T &V) const = 0;
    virtual bool Parse(std::string_view S, T &V) const = 0;
};

class TFLEInteger : public TFLETyped<int> {
public:
    using TFLETyped::TFLETyped;
protected:
    std::string Format(const int &V) const override;
    bool Parse(std::string_view S, int &V) const override;
};

class TFLEReal : public TFLETyped<double> {
public:
    using TFLETyped::TFLETyped;
protected:
    std::string Format(const double &V) const override;
    bool Parse(std::string_view S, double &V) const override;
};

class TFLEBool : public TFLETyped<bool> {
public:
    using TFLETyped::TFLETyped;
protected:
    std::string Format(const bool &V) const override;
    bool Parse(std::string_view S, bool &V) const override;
};

class TFLEColor : public TFLETyped<TColor> {
public:
    using TFLETyped::TFLETyped;
protected:
    std::string Format(const TColor &V) const override;
    bool Parse(std::string_view S, TColor &V) const override;
};

class TFLEString : public TFLETyped<std::string> {
public:
    using TFLETyped::TFLETyped;
protected:
    std::string Format(const std::string &V) const override;
    bool Parse(std::string_view S, std::string &V) const override;
};

class TFLEFont : public TFLETyped<TFont> {
public:
    using TFLETyped::TFLETyped;
    // Whether a font's name stands in the file as written: between two double
    // quotes on one line.
    static bool HoldsName(const QString &Name);
protected:
    std::string Format(const TFont &V) const override;
    bool Parse(std::string_view S, TFont &V) const override;
};

class TFLEEnum : public TFLETyped<int> {
public:
    using TFLETyped::TFLETyped;
    std::vector<std::string> Items;
protected:
    std::string Format(const int &V) const override;
    bool Parse(std::string_view S, int &V) const override;
};

// Two integers under one key, with an accessor pair for each.
class TFLEIntXY : public TFLEintrag {
public:
    using TAccessor = std::function<void(void *, int, int &)>;
    using TFLEintrag::TFLEintrag;

    void WriteValue(void *Obj, std::string &S) override;
    void ReadValue(void *Obj, std::string_view Value) override;
    void ValueCopy(void *Dest, void *Source) override;

    TAccessor GetX, SetX, GetY, SetY;
};

// The save set of one class: its header name, its keys in file order and the
// factory that provides the object a block read is applied to. Objects pass
// through as pointers to the set's handle class (the static type the callers
// hold, e.g. TPMElement for every instrument class); the set checks it.
class TFLSet {
public:
    virtual ~TFLSet() = default;

    // A set for objects handled as H*, registered in and owned by FLSetList.
    template <class H>
    static TFLSet *Create(std::string_view Name, std::function<H *()> Factory)
    {
        auto *S = new TFLSet(Name, typeid(H));
        S->Factory = [F = std::move(Factory)]() -> void * { return static_cast<H *>(F()); };
        Register(S);
        return S;
    }

    template <class H>
    void SaveSet(TFLWriter &W, H *Obj) { SaveRaw(W, Handle(Obj)); }
    template <class H>
    void ValueCopy(H *Dest, H *Source) { CopyRaw(Handle(Dest), Handle(Source)); }
    template <class H>
    void ReadEntryLine(H *Obj, std::string_view Line, int &Expected)
    {
        ReadEntryRaw(Handle(Obj), Line, Expected);
    }
    // Reads one block from Lines into a new object from the factory.
    virtual void LoadSet(TFLLines &Lines);

    // Enables the entries of Group whose Index is at most Last, disables the
    // others, so that only the elements in use are written.
    void EnableIndexed(std::string_view Group, int Last);
    TFLEintrag *Entry(std::string_view Key) const;

    // Name cut to 16 characters.
    const std::string &Name() const { return FName; }
    const std::vector<std::unique_ptr<TFLEintrag>> &Entries() const { return FEntries; }
    void AddEntry(std::unique_ptr<TFLEintrag> E) { FEntries.push_back(std::move(E)); }
    std::type_index HandleType() const { return FHandle; }

    std::function<void *()> Factory;

protected:
    TFLSet(std::string_view Name, std::type_index Handle);
    static void Register(TFLSet *S);
    void ReadBlock(void *Obj, TFLLines &Lines);

private:
    template <class H>
    void *Handle(H *Obj)
    {
        CheckHandle(typeid(H));
        return static_cast<void *>(Obj);
    }
    void CheckHandle(std::type_index T) const;
    void SaveRaw(TFLWriter &W, void *Obj);
    void CopyRaw(void *Dest, void *Source);
    void ReadEntryRaw(void *Obj, std::string_view Line, int &Expected);

    std::string FName;
    std::type_index FHandle;
    std::vector<std::unique_ptr<TFLEintrag>> FEntries;
};

// Every project save set in creation order, owned here; a header line belongs
// to the first set whose name begins it. The sets live until the process ends.
extern std::vector<std::unique_ptr<TFLSet>> FLSetList;

namespace FLBind {

// Accessors may take a value by reference (getter fills it), return it, take an
// element index first, and take texts as std::string or QString.
template <class V, class F, class C>
void Get(F &f, C &c, int Index, V &Value)
{
    if constexpr (std::is_invocable_v<F &, C &, int, V &>)
        std::invoke(f, c, Index, Value);
    else if constexpr (std::is_invocable_v<F &, C &, V &>)
        std::invoke(f, c, Value);
    else if constexpr (std::is_invocable_v<F &, C &, int>)
        Value = std::invoke(f, c, Index);
    else if constexpr (std::is_same_v<V, std::string> && std::is_invocable_v<F &, C &, QString &>) {
        QString Q;
        std::invoke(f, c, Q);
        Value = Q.toStdString();
    } else
        Value = std::invoke(f, c);
}

template <class V, class F, class C>
void Set(F &f, C &c, int Index, V &Value)
{
    if constexpr (std::is_invocable_v<F &, C &, int, V &>)
        std::invoke(f, c, Index, Value);
    else if constexpr (std::is_invocable_v<F &, C &, V &>)
        std::invoke(f, c, Value);
    else {
        static_assert(std::is_same_v<V, std::string>, "setter does not take this value type");
        QString Q = QString::fromStdString(Value);
        std::invoke(f, c, Q);
    }
}

} // namespace FLBind

// Builds the entries of a set for objects of class C handled as H*.
template <class H, class C = H>
class TFLBuilder {
public:
    explicit TFLBuilder(TFLSet &Set) : FSet(Set) {}

    template <class G, class S>
    TFLEInteger &Integer(std::string_view Key, G Get, S Set) { return Add<TFLEInteger, int>(Key, Get, Set); }
    template <class G, class S>
    TFLEReal &Real(std::string_view Key, G Get, S Set) { return Add<TFLEReal, double>(Key, Get, Set); }
    template <class G, class S>
    TFLEBool &Bool(std::string_view Key, G Get, S Set) { return Add<TFLEBool, bool>(Key, Get, Set); }
    template <class G, class S>
    TFLEColor &Color(std::string_view Key, G Get, S Set) { return Add<TFLEColor, TColor>(Key, Get, Set); }
    template <class G, class S>
    TFLEString &String(std::string_view Key, G Get, S Set) { return Add<TFLEString, std::string>(Key, Get, Set); }
    template <class G, class S>
    TFLEFont &Font(std::string_view Key, G Get, S Set) { return Add<TFLEFont, TFont>(Key, Get, Set); }
    template <class G, class S>
    TFLEEnum &Enum(std::string_view Key, std::vector<std::string> Items, G Get, S Set)
    {
        auto &E = Add<TFLEEnum, int>(Key, Get, Set);
        E.Items = std::move(Items);
        return E;
    }
    template <class GX, class SX, class GY, class SY>
    TFLEIntXY &IntXY(std::string_view Key, GX GetX, SX SetX, GY GetY, SY SetY)
    {
        auto E = std::make_unique<TFLEIntXY>(Key);
        E->GetX = Getter<int>(GetX);
        E->SetX = Setter<int>(SetX);
        E->GetY = Getter<int>(GetY);
        E->SetY = Setter<int>(SetY);
        return Append(std::move(E));
    }

    // Tags the most recent entry as element Index of Group.
    TFLBuilder &Indexed(std::string_view Group, int Index, bool Enabled = true)
    {
        auto &E = *FSet.Entries().back();
        E.Group = Group;
        E.Index = Index;
        E.Enabled = Enabled;
        return *this;
    }

private:
    static C &Obj(void *P) { return *static_cast<C *>(static_cast<H *>(P)); }

    template <class V, class F>
    static std::function<void(void *, int, V &)> Getter(F f)
    {
        return [f](void *P, int I, V &Value) mutable { FLBind::Get<V>(f, Obj(P), I, Value); };
    }
    template <class V, class F>
    static std::function<void(void *, int, V &)> Setter(F f)
    {
        return [f](void *P, int I, V &Value) mutable { FLBind::Set<V>(f, Obj(P), I, Value); };
    }
    template <class E, class V, class G, class S>
    E &Add(std::string_view Key, G Get, S Set)
    {
        auto Entry = std::make_unique<E>(Key);
        Entry->Getter = Getter<V>(Get);
        Entry->Setter = Setter<V>(Set);
        return Append(std::move(Entry));
    }
    template <class E>
    E &Append(std::unique_ptr<E> Entry)
    {
        E &Ref = *Entry;
        FSet.AddEntry(std::move(Entry));
        return Ref;
    }

    TFLSet &FSet;
};

// What the reader and writer show while they work: the load/save progress form.
class TLoadSaveProgress {
public:
    virtual ~TLoadSaveProgress() = default;
    virtual void Open(const QString &Title) = 0;
    virtual void SetMax(int N) = 0;
    virtual void StepIt() = 0;
    virtual void SetPosition(int Percent) = 0;
    // Shows the finished state briefly, then closes.
    virtual void Finish() = 0;
    virtual void Close() = 0;
};

// Writes the open project to a project file and reads one back; class
// procedures only. Once a file was read or written, it is the project's
// (TCurrentProject).
class TFileLoad {
public:
    // A project file larger than this is refused unread: a thousand instruments
    // take about half a megabyte.
    static constexpr qint64 MaxProjectBytes = 16 * 1024 * 1024;

    static void Init();
    // Ok is left as it is when a load or save is already running.
    static void SaveProject(const std::string &Name, bool &Ok);
    // Reads Name into the (already emptied) project. A file that ends inside
    // a line is read as far as it goes and reported (ReportError): it may be
    // cut short.
    static void LoadProject(const std::string &Name, bool &Ok);
    // Reads project text into the (already emptied) project; the loading
    // core. The number of instruments read.
    static int LoadLines(TFLLines &Lines, TLoadSaveProgress *Progress);
    // The project as file text: "PMGENERAL", the ports, then every sheet
    // followed by its instruments.
    static void WriteProject(TFLWriter &W, TLoadSaveProgress *Progress);
    // The first set of FLSetList whose name begins Line, or none.
    static TFLSet *SetOfHeader(std::string_view Line);

    // Why the last load failed, in the language in force then: the file is
    // missing, too large, not readable, or no project; empty when it
    // succeeded.
    static QString LoadFailure;
    // The message that the project file Name could not be opened, with the
    // reason the last load gave, in the language in force.
    static QString OpenErrorText(const QString &Name);

    // Why the last save failed: its file could not be opened (the system's
    // words, or that the name is no regular file), or it was opened but could
    // not be written (a full disk). At most one is set; none when it
    // succeeded.
    static QString SaveOpenError;
    static QString SaveWriteError;

    static TLoadSaveProgress *Progress;
    // Shows a message to the user: an internal error (a class without save
    // set), a file the start could not open, or a file read that may be cut
    // short.
    static THook<void(const QString &)> ReportError;

private:
    static void EndLoad();
};

extern bool ProjectLoading;
extern bool ProjectSaving;
