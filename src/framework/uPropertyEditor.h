#pragma once
// The property editor: one page of rows (a listing) per class, built once and
// shared by all its instances, whose rows call the class's accessors on the
// object shown at the moment of the call; plus every row kind.

#include "uFileLoader.h"
#include "uGraphicTools.h"
#include "uNumberField.h"

#include <QFont>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <concepts>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QTableWidget;
class TFramePanel;
class TRibbonButton;
class TShape;
class TEEListing;
class TEESubListing;

// The component library's "default colour" of a font: painted as black.
inline constexpr TColor clDefaultColor = 0x20000000;
inline constexpr int EEPanelWidth = 400;
inline constexpr int EERowWidth = 380;
inline constexpr int EERowHeight = 40;

using TDoubleArray = std::vector<double>;

// A getter or setter of one value type. It is bound to a class once and finds
// its object only when called; an object of another class is left alone
// (the call reports false), so a row can never write into a foreign object.
template <typename V>
class TEEAccessor {
public:
    TEEAccessor() = default;

    template <typename T>
    TEEAccessor(void (T::*method)(V &))
        : F([method](QObject *o, V &v) {
              T *t = dynamic_cast<T *>(o);
              if (t)
                  (t->*method)(v);
              return t != nullptr;
          })
    {
    }

    // Texts are UTF-8 std::string; classes that keep a QString bind as well.
    template <typename T>
        requires std::same_as<V, std::string>
    TEEAccessor(void (T::*method)(QString &))
        : F([method](QObject *o, std::string &v) {
              T *t = dynamic_cast<T *>(o);
              if (!t)
                  return false;
              QString q = QString::fromStdString(v);
              (t->*method)(q);
              v = q.toStdString();
              return true;
          })
    {
    }

    // Any callable on the class, e.g. one that reaches a member object.
    template <typename T>
    static TEEAccessor Of(std::function<void(T *, V &)> f)
    {
        TEEAccessor a;
        a.F = [f](QObject *o, V &v) {
            T *t = dynamic_cast<T *>(o);
            if (t)
                f(t, v);
            return t != nullptr;
        };
        return a;
    }

    bool Call(QObject *target, V &v) const { return F && target && F(target, v); }
    explicit operator bool() const { return bool(F); }

private:
    std::function<bool(QObject *, V &)> F;
};

// What a file row asks of its dialog.
struct TEEFileDialog {
    enum TKind { Save, Open };
    TKind Kind = Open;
    QString Title;
    QString InitialDir;
    QString Filter;
    bool MustExist = false;
};

// The dialogs and messages of the editor, replaceable so tests can answer them.
class TEEDialogs {
public:
    virtual ~TEEDialogs() = default;
    // Each returns whether the user confirmed; the value is changed only then.
    virtual bool ChooseColor(TColor &color) = 0;
    virtual bool ChooseFont(TFont &font) = 0;
    virtual bool ChooseFile(TEEFileDialog &dialog, QString &fileName) = 0;
    virtual void Message(const QString &text) = 0;
    // A question with the answers yes and no; true for yes.
    virtual bool Confirm(const QString &text) = 0;
};

// The editor's class operations and its one state; never instantiated itself.
class TPropertyEditor {
public:
    virtual ~TPropertyEditor() = default;

    // Panel is the main window's properties panel, 400 pixels wide.
    static void EEInit(QWidget *panelProperties);
    // Frees every listing and forgets the panel (program end, tests).
    static void EEDone();
    static void Show(TEEListing *listing, QObject *element);
    static void Hide();
    static void Refresh();
    static void Arrange();
    static void UpdateLanguage();
    static void PlacePanel(QObject *element);
    // Stores what is typed into the row edit that has the focus; called before
    // a click elsewhere takes effect, so a typed value is never lost.
    static void CommitPending();

    static QWidget *Panel();
    static bool PanelDockedLeft();
    static TEEDialogs &Dialogs();
    // Null restores the real dialogs.
    static void SetDialogs(TEEDialogs *dialogs);

    static TEEListing *CurrentListing;
    static QPointer<QObject> CurrentElement;
    static TEESubListing *CurrentSubListing;
    static TEEListing *LastListing;
    static int NextEntryTop;
    static bool ReuseMode;
    static int EntryIndex;
    static TEEListing *SavedListing;
    static int SavedEntryIndex;
    static TFramePanel *BackBar;
    static TRibbonButton *BackButton;

protected:
    TPropertyEditor() = default;
    static void Register(TEEListing *listing);
    static void ElementGone(QObject *element);
};

// The rows and keys of an instrument's numbered items (colours, pictures,
// curves...), by item number: the rows from first on are shown up to item
// last and hidden after it, and only the keys of group up to last stay
// enabled, so only the items in use are written. A missing row is skipped;
// the caller lays the page out.
template <class Row, std::size_t N>
void ShowIndexedEntries(const std::array<QPointer<Row>, N> &rows, int first, int last, TFLSet *set,
                        std::string_view group)
{
    for (int i = first; i < int(N); ++i)
        if (rows[std::size_t(i)])
            rows[std::size_t(i)]->setVisible(i <= last);
    if (set)
        set->EnableIndexed(group, last);
}

class TEEEintrag;

// One page of rows in its own scroll area on the properties panel.
class TEEListing : public TPropertyEditor {
public:
    TEEListing();
    ~TEEListing() override;
    TEEListing(const TEEListing &) = delete;
    TEEListing &operator=(const TEEListing &) = delete;

    // Rows in creation order; the position is a row's identity on rebuilding.
    std::vector<TEEEintrag *> Entries;
    QScrollArea *Area = nullptr;
    std::vector<TEESubListing *> SubListings;

    // The widget the rows live on.
    QWidget *Content() const;
    // Gives the scroll area room for every visible row.
    void FitContent();
    // Lets the rows' labels and check boxes show the texts in force (TEEEintrag::FitTexts).
    void FitTexts();

    static void Reuse(TEEListing *listing);
    // Starts building a class's listing: the one in Slot is rebuilt in place,
    // or a new one is made and kept there. Freeing the listings (EEDone) empties
    // every such slot, so a class never reuses a freed listing.
    static TEEListing *Begin(TEEListing *&slot);
    // Ends a class's listing as every one ends: its description between two
    // lines. The listing stays hidden until an element shows it.
    static void Finish(TEEListing *listing, int descrHeight, const QString &descr);
    static TEEEintrag *NextEntry();
    static void Arrange(TEEListing *listing);
    static void EnableEntries(TEEListing *listing, bool enabled);

protected:
    struct TSubTag {};
    explicit TEEListing(TSubTag);
    void CreateArea(QRect bounds, bool border);
};

// A page that covers its main listing (chart curves, axes, value table).
class TEESubListing : public TEEListing {
public:
    TEESubListing(TEEListing *root, TEEListing *previous);

    TEEListing *Root;
    TEEListing *Previous;

    static void BeginBuild(TEESubListing *s);
    static void EndBuild(TEESubListing *s);
    static void Show(TEESubListing *s);
    static void HideAll();
    static void BackClick();
};

// One row: a 380 x 40 panel with its controls, created in LastListing.
class TEEEintrag : public QWidget {
    Q_OBJECT
public:
    TEEEintrag();

    virtual void Update(QObject *element) { Q_UNUSED(element); }

    TEEListing *Listing;
    bool Indexed = false;
    int SubIndex = 0;
    // Fills its page (the value table); the page keeps it at the page's size.
    bool FillsArea = false;
    // Shows where the object stands or how large it is: renewed whenever the
    // shown object moves or is resized, whatever moved it.
    bool ShowsGeometry = false;

    static int CurrentIndex;
    void SetSubIndex();
    // A class may tint a row of its listing to set it apart.
    void SetRowColor(TColor c);
    // Each label and check box grows to the right into free room for its text
    // (they were laid out for shorter words than some languages have); a text
    // that still does not fit is cut and shown whole as its tooltip.
    void FitTexts();

protected:
    // The row the next Add works on: the one at the rebuild position, or a new one.
    template <class R>
    static R *Obtain();
    static QObject *Target() { return TPropertyEditor::CurrentElement.data(); }

    QLabel *NewLabel(QRect bounds, const QString &text);
    QLineEdit *NewEdit(QRect bounds, const QString &text, std::function<void()> onDone);
    TNumberField *NewNumberEdit(QRect bounds, const QString &text, std::function<void()> onDone);
    QCheckBox *NewCheck(QRect bounds, const QString &text, std::function<void()> onChange);
    TRibbonButton *NewArrowButton(std::function<void()> onClick);
    TShape *NewSwatch(QRect bounds, std::function<void()> onClick);

private:
    static void ReportKindMismatch();
    // Places Edit with Text and calls OnDone when its editing is done. Every text
    // of a row reads from its start (a name, a formula, a file, a font, a number),
    // so the edit shows its start whenever it is not being edited.
    template <class E>
    E *Wire(E *edit, QRect bounds, const QString &text, std::function<void()> onDone);
};

template <class R>
R *TEEEintrag::Obtain()
{
    if (TPropertyEditor::ReuseMode) {
        if (R *row = dynamic_cast<R *>(TEEListing::NextEntry()))
            return row;
        ReportKindMismatch();
        TPropertyEditor::LastListing = TPropertyEditor::CurrentListing;
    }
    return new R();
}

// ---- Titles, line and description -------------------------------------

class TEEETitel : public TEEEintrag {
public:
    TEEETitel();
    static TEEETitel *Add(const QString &caption);
    QLabel *CaptionLabel;
    QString CaptionText;

protected:
    void SetTitle(const QString &caption, bool bold);
};

class TEEESubTitel : public TEEETitel {
public:
    static TEEESubTitel *Add(const QString &caption);
};

class TEEEIndexTitel : public TEEETitel {
public:
    static TEEEIndexTitel *Add(const QString &caption);
    void Update(QObject *element) override;
};

class TEEETitelActive : public TEEEintrag {
public:
    TEEETitelActive();
    // The Boolean is the instrument's "disabled" flag: the box shows its inverse.
    static TEEETitelActive *Add(const QString &caption, TEEAccessor<bool> getBool, TEEAccessor<bool> setBool);
    void Update(QObject *element) override;

    QLabel *CaptionLabel;
    QCheckBox *Check;
    QString CaptionText;
    TEEAccessor<bool> GetBool, SetBool;

private:
    void ShowActive(bool active);
    void Changed();
};

class TEEELinie : public TEEEintrag {
public:
    TEEELinie();
    static TEEELinie *Add();
    TShape *Line;
};

class TEEEBeschreibung : public TEEEintrag {
public:
    TEEEBeschreibung();
    static TEEEBeschreibung *Add(int height, const QString &text);
    QPlainTextEdit *Memo;
};

// ---- Text and channel rows ----------------------------------------------

class TEEEZeichenfeld : public TEEEintrag {
public:
    TEEEZeichenfeld();
    static TEEEZeichenfeld *Add(const QString &caption, TEEAccessor<std::string> getStr,
                                TEEAccessor<std::string> setStr);
    void Update(QObject *element) override;

    QLabel *CaptionLabel;
    QLineEdit *Edit;
    TEEAccessor<std::string> GetStr, SetStr;
};

class TEEEZeichenUAuswahl : public TEEEintrag {
public:
    TEEEZeichenUAuswahl();
    static TEEEZeichenUAuswahl *Add(const QString &caption, const QString &checkCaption,
                                    TEEAccessor<std::string> getStr, TEEAccessor<std::string> setStr,
                                    TEEAccessor<bool> getBool, TEEAccessor<bool> setBool);
    void Update(QObject *element) override;
    void OnEditDone(QObject *sender);

    QLabel *CaptionLabel;
    QLineEdit *Edit;
    QCheckBox *Check;
    TEEAccessor<std::string> GetStr, SetStr;
    TEEAccessor<bool> GetBool, SetBool;

protected:
    template <class R>
    static R *AddChannel(const QString &caption, TColor color, TEEAccessor<std::string> getStr,
                         TEEAccessor<std::string> setStr, TEEAccessor<bool> getBool,
                         TEEAccessor<bool> setBool);
};

class TEEEEingangUAuswahl : public TEEEZeichenUAuswahl {
public:
    TEEEEingangUAuswahl();
    static TEEEEingangUAuswahl *Add(TEEAccessor<std::string> getStr, TEEAccessor<std::string> setStr,
                                    TEEAccessor<bool> getBool, TEEAccessor<bool> setBool);
    QLabel *Arrow;
};

class TEEEAusgangUAuswahl : public TEEEZeichenUAuswahl {
public:
    TEEEAusgangUAuswahl();
    static TEEEAusgangUAuswahl *Add(TEEAccessor<std::string> getStr, TEEAccessor<std::string> setStr,
                                    TEEAccessor<bool> getBool, TEEAccessor<bool> setBool);
    QLabel *Arrow;
};

class TEEEEingang : public TEEEintrag {
public:
    TEEEEingang();
    static TEEEEingang *Add(TEEAccessor<std::string> getStr, TEEAccessor<std::string> setStr);
    void Update(QObject *element) override;

    QLabel *CaptionLabel;
    QLabel *Arrow;
    QLineEdit *Edit;
    TEEAccessor<std::string> GetStr, SetStr;

    // Caption, colour and arrow that tell an input row from an output row.
    void Dress(const QString &caption, TColor color, const QString &arrow, int arrowLeft);
};

// Builds and dresses a TEEEEingang row as an output row.
class TEEEAusgang : public TEEEEingang {
public:
    static TEEEEingang *Add(TEEAccessor<std::string> getStr, TEEAccessor<std::string> setStr);
};

// ---- Number rows -----------------------------------------------------------

class TEEEPaarFeld : public TEEEintrag {
public:
    TEEEPaarFeld();
    virtual void Store(QLineEdit *sender) = 0;

    QString Caption0, Caption1, Caption2;
    QLabel *CaptionLabel, *SubLabel1, *SubLabel2;
    TNumberField *Edit1, *Edit2;

protected:
    void SetCaptions(const QString &c0, const QString &c1, const QString &c2);

private:
    void LayOut();
};

class TEEEEinfachFeld : public TEEEintrag {
public:
    TEEEEinfachFeld();
    virtual void Store(QLineEdit *sender) = 0;

    QString CaptionText;
    QLabel *CaptionLabel;
    TNumberField *Edit;
};

class TEEEDoppelFeld : public TEEEintrag {
public:
    TEEEDoppelFeld();
    virtual void Store(QLineEdit *sender) = 0;

    QString CaptionText1, CaptionText2;
    QLabel *CaptionLabel1, *CaptionLabel2;
    TNumberField *Edit1, *Edit2;
};

// The integer and double variants share everything but the value type and
// whether a row shows what was kept right after storing.
template <class Self, typename V>
class TEEEPaarOf : public TEEEPaarFeld {
public:
    static Self *Add(const QString &caption, const QString &caption1, const QString &caption2,
                     TEEAccessor<V> get1, TEEAccessor<V> set1, TEEAccessor<V> get2, TEEAccessor<V> set2);
    void Update(QObject *element) override;
    TEEAccessor<V> Get1, Set1, Get2, Set2;
};

template <class Self, typename V>
class TEEEEinfachOf : public TEEEEinfachFeld {
public:
    static Self *Add(const QString &caption, TEEAccessor<V> get, TEEAccessor<V> set);
    void Update(QObject *element) override;
    // Shows what the object kept, only when the text parsed.
    void Store(QLineEdit *sender) override;
    TEEAccessor<V> Get, Set;
};

template <class Self, typename V>
class TEEEDoppelOf : public TEEEDoppelFeld {
public:
    static Self *Add(const QString &caption1, const QString &caption2, TEEAccessor<V> get1,
                     TEEAccessor<V> set1, TEEAccessor<V> get2, TEEAccessor<V> set2);
    void Update(QObject *element) override;
    // Both edits, each on its own, whichever was finished; then shows what the
    // object kept.
    void Store(QLineEdit *sender) override;
    TEEAccessor<V> Get1, Set1, Get2, Set2;
};

class TEEEIntPaar : public TEEEPaarOf<TEEEIntPaar, int> {
public:
    void Store(QLineEdit *sender) override;
};

class TEEERealPaar : public TEEEPaarOf<TEEERealPaar, double> {
public:
    void Store(QLineEdit *sender) override;
};

class TEEEIntFeld : public TEEEEinfachOf<TEEEIntFeld, int> {};
class TEEERealFeld : public TEEEEinfachOf<TEEERealFeld, double> {};
class TEEEIntDoppel : public TEEEDoppelOf<TEEEIntDoppel, int> {};
class TEEERealDoppel : public TEEEDoppelOf<TEEERealDoppel, double> {};

// ---- Colour and font rows ---------------------------------------------------

class TEEEFarbe : public TEEEintrag {
public:
    TEEEFarbe();
    static TEEEFarbe *Add(const QString &caption, TEEAccessor<TColor> getColor,
                          TEEAccessor<TColor> setColor);
    void Update(QObject *element) override;

    QString CaptionText;
    QLabel *CaptionLabel;
    QLineEdit *Edit;
    TShape *Swatch;
    TRibbonButton *Button;
    TColor DialogColor = 0x000000;
    TEEAccessor<TColor> GetColor, SetColor;

private:
    void EditDone();
    void RunDialog();
};

class TEEEFont : public TEEEintrag {
public:
    TEEEFont();
    static TEEEFont *Add(const QString &caption, TEEAccessor<TFont> getFont,
                         TEEAccessor<TFont> setFont);
    void Update(QObject *element) override;

    QString CaptionText;
    QLabel *CaptionLabel;
    QLineEdit *NameEdit;
    QLineEdit *SizeEdit;
    TShape *Swatch;
    TRibbonButton *Button;
    TFont WorkFont;          // what the font dialog shows and every store sends
    TColor ColorDialogColor = 0x000000;
    TEEAccessor<TFont> GetFont, SetFont;

private:
    void EditDone();
    void RunFontDialog();
    void RunColorDialog();
    void ShowSwatch(TColor c);
};

// ---- Check, choice and file rows -----------------------------------------

class TEEEAuswahlFeld : public TEEEintrag {
public:
    TEEEAuswahlFeld();
    static TEEEAuswahlFeld *Add(const QString &caption, const QString &checkCaption,
                                TEEAccessor<bool> getBool, TEEAccessor<bool> setBool);
    void Update(QObject *element) override;
    virtual void Store();

    QLabel *CaptionLabel;
    QCheckBox *Check;
    TEEAccessor<bool> GetBool, SetBool;
};

class TEEEAuswahlbox : public TEEEintrag {
public:
    TEEEAuswahlbox();
    static TEEEAuswahlbox *Add(const QString &caption, const QStringList &items,
                               TEEAccessor<int> getIndex, TEEAccessor<int> setIndex);
    void Update(QObject *element) override;

    QLabel *CaptionLabel;
    QComboBox *Box;
    TEEAccessor<int> GetIndex, SetIndex;
};

// The common part of the three file rows; Dialog() tells which dialog a kind runs.
class TEEEFileRow : public TEEEintrag {
public:
    TEEEFileRow();
    void Update(QObject *element) override;

    QString CaptionText;
    QLabel *CaptionLabel;
    QLineEdit *Edit;
    TRibbonButton *Button;
    QString FileName;
    TEEAccessor<std::string> GetName, SetName;

protected:
    virtual TEEFileDialog &Dialog() = 0;
    void Bind(const QString &caption, TEEAccessor<std::string> getName, TEEAccessor<std::string> setName);

private:
    void EditDone();
    void RunDialog();
};

class TEEEDateiauswahl : public TEEEFileRow {
public:
    TEEEDateiauswahl();
    static TEEEDateiauswahl *Add(const QString &caption, TEEAccessor<std::string> getName,
                                 TEEAccessor<std::string> setName);
    TEEFileDialog SaveDialog;

protected:
    TEEFileDialog &Dialog() override { return SaveDialog; }
};

class TEEEDateiOeffnen : public TEEEFileRow {
public:
    static TEEEDateiOeffnen *Add(const QString &caption, TEEAccessor<std::string> getName,
                                 TEEAccessor<std::string> setName);
    // Shared by every row of this kind.
    static TEEFileDialog &OpenDialog();

protected:
    TEEFileDialog &Dialog() override { return OpenDialog(); }
};

class TEEEBildDatei : public TEEEFileRow {
public:
    static TEEEBildDatei *Add(const QString &caption, TEEAccessor<std::string> getName,
                              TEEAccessor<std::string> setName);
    // Shared by every row of this kind.
    static TEEFileDialog &PictureDialog();

protected:
    TEEFileDialog &Dialog() override { return PictureDialog(); }
};

// ---- Sublisting openers and value table ------------------------------------

class TEEESubLister : public TEEEintrag {
public:
    TEEESubLister();
    static TEEESubLister *Add(const QString &caption);

    QLabel *CaptionLabel;
    TEESubListing *SubListing = nullptr;
    TRibbonButton *Button;
};

class TEEEEingColSub : public TEEEintrag {
public:
    TEEEEingColSub();
    static TEEEEingColSub *Add(const QString &caption, TEEAccessor<std::string> getStr,
                               TEEAccessor<std::string> setStr, TEEAccessor<TColor> getColor,
                               TEEAccessor<TColor> setColor);
    void Update(QObject *element) override;

    QLabel *CaptionLabel;
    QLabel *Arrow;
    QLineEdit *Edit;
    TShape *Swatch;
    TEESubListing *SubListing = nullptr;
    TRibbonButton *Button;
    TColor DialogColor = 0x000000;
    TEEAccessor<std::string> GetStr, SetStr;
    TEEAccessor<TColor> GetColor, SetColor;

private:
    void RunDialog();
};

class TEEEArrayViewer : public TEEEintrag {
public:
    TEEEArrayViewer();
    static TEEEArrayViewer *Add(TEEAccessor<std::string> getCaption, TEEAccessor<TDoubleArray> getX,
                                TEEAccessor<TDoubleArray> getY);
    void Update(QObject *element) override;

    QLabel *CaptionLabel;
    QTableWidget *Table;
    TEEAccessor<std::string> GetCaption;
    TEEAccessor<TDoubleArray> GetXArray, GetYArray;

protected:
    void resizeEvent(QResizeEvent *event) override;
};

// A double in the general format with the program's own decimal separator.
QString EEFloatText(double x);

// The editor's own texts by key ("upropertyeditor.seeback"), in the language in force.
QString EEText(const char *key);
// The two arrow pictures of the back button and of the row buttons.
QPixmap EEPicture(const char *name);
