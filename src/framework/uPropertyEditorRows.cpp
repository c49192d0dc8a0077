// The row kinds of the property editor.

#include "uPropertyEditor.h"

#include "uConvert.h"
#include "uCurrentProject.h"
#include "uFileConsent.h"
#include "uFileLoader.h"
#include "uPMControls.h"
#include "uProjectFiles.h"
#include "uRibbonButton.h"
#include "uShape.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTableWidget>
#include <algorithm>
#include <tuple>

namespace {

constexpr TColor InputRowColor = 0xFEEDDC;
constexpr TColor OutputRowColor = 0xDCFEDF;
constexpr TColor SwatchBrush = 0x4080FF;
constexpr TColor SwatchPen = 0xB4B4B4;
// Fixed place of the arrow button that several rows share: it spans x 332 to 360, so it ends where
// the wide edits end (an edit at 140 that is 220 wide also ends at 360).
const QRect ArrowButtonBounds(332, 7, 28, 28);

// A swatch that cannot take the focus: a click on it first stores what is
// typed in the row that has the focus, as a click on a label would.
class TClickShape : public TShape {
public:
    // Keeps the click handler; an empty handler is allowed, and the click then only commits.
    TClickShape(QWidget *parent, std::function<void()> onClick)
        : TShape(parent), FOnClick(std::move(onClick))
    {
    }

protected:
    // The commit runs before the handler, so a typed value in the focused edit is stored before
    // the handler (for example a colour dialog) reads or writes the object. The event is not
    // passed on to TShape.
    void mousePressEvent(QMouseEvent *) override
    {
        TPropertyEditor::CommitPending();
        if (FOnClick)
            FOnClick();
    }

private:
    std::function<void()> FOnClick;
};

// Labels cannot take the focus either; a click on one stores a typed value.
class TRowLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // The commit comes before the normal label handling, so a value typed in another row is stored
    // when the user clicks here.
    void mousePressEvent(QMouseEvent *event) override
    {
        TPropertyEditor::CommitPending();
        QLabel::mousePressEvent(event);
    }
};

// v is set whatever the outcome; only the return value says whether the text parsed. A false
// return means the caller must not use v.
bool ParseNumber(const QLineEdit *edit, int &v)
{
    bool ok = false;
    v = StrToIntCheck(edit->text().toStdString(), ok);
    return ok;
}

// Same contract as the int overload, read with the float parser.
bool ParseNumber(const QLineEdit *edit, double &v)
{
    bool ok = false;
    v = StrToFloatCheck(edit->text().toStdString(), ok);
    return ok;
}

// The overloads are chosen by the value type in ShowNumber: ints as plain decimals, doubles
// through EEFloatText.
QString NumberText(int v) { return QString::number(v); }
QString NumberText(double v) { return EEFloatText(v); }

template <typename V>
void ShowNumber(QLineEdit *edit, const TEEAccessor<V> &get, QObject *element)
{
    // When the getter reports failure, the edit keeps whatever text it had, so a failed read never
    // blanks the field.
    V v{};
    if (get.Call(element, v))
        edit->setText(NumberText(v));
}

// Returns whether the text parsed; the setter is called only then.
template <typename V>
bool StoreNumber(const QLineEdit *edit, const TEEAccessor<V> &set, QObject *target)
{
    V v{};
    if (!ParseNumber(edit, v))
        return false;
    set.Call(target, v);
    return true;
}

// The getter's result flag is ignored, so a failed read yields a value-initialised V: 0, false or
// an empty string.
template <typename V>
V Read(const TEEAccessor<V> &get, QObject *element)
{
    V v{};
    get.Call(element, v);
    return v;
}

QString ReadText(const TEEAccessor<std::string> &get, QObject *element)
{
    return QString::fromStdString(Read(get, element));
}

// The QString is converted to a std::string before the setter is called.
void WriteText(const TEEAccessor<std::string> &set, QObject *target, const QString &text)
{
    std::string s = text.toStdString();
    set.Call(target, s);
}

void WriteBool(const TEEAccessor<bool> &set, QObject *target, bool value)
{
    set.Call(target, value);
}

// Blocking the signals keeps toggled from firing, so showing a value read from the object does not
// run the row's change handler and write that value straight back.
void SetCheckQuietly(QCheckBox *box, bool checked)
{
    const QSignalBlocker block(box);
    box->setChecked(checked);
}

// Labels draw their text in the WindowText role, so only that role is changed and the other
// colours of the palette stay as they were.
void SetFontColor(QLabel *label, TColor c)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, ToQColor(c));
    label->setPalette(pal);
}

} // namespace

// ---- TEEEintrag --------------------------------------------------------------

TEEEintrag::TEEEintrag() : QWidget(TPropertyEditor::LastListing->Content())
{
    // Each new row joins the most recent listing: it is appended to Entries and placed at
    // NextEntryTop. That position then moves down by EERowHeight, so rows stack in the order they
    // are built, and FitContent runs after each one.
    Listing = TPropertyEditor::LastListing;
    Listing->Entries.push_back(this);
    setGeometry(0, TPropertyEditor::NextEntryTop, EERowWidth, EERowHeight);
    TPropertyEditor::NextEntryTop += EERowHeight;
    show();
    Listing->FitContent();
}

// Rows call this before they read or write through their accessors, so CurrentIndex holds this
// row's SubIndex at that moment; a row that is not Indexed leaves CurrentIndex as it is.
void TEEEintrag::SetSubIndex()
{
    if (Indexed)
        CurrentIndex = SubIndex;
}

void TEEEintrag::ReportKindMismatch()
{
    TPropertyEditor::Dialogs().Message(
        QStringLiteral("Internal Error: property listing rebuilt with another kind of row"));
}

// A plain child QWidget does not paint its Window colour unless auto-fill is on, so without the
// last call the new colour would not show.
void TEEEintrag::SetRowColor(TColor c)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(c));
    setPalette(pal);
    setAutoFillBackground(true);
}

// Only direct children that are visible and are labels or check boxes are fitted; edits, swatches
// and buttons keep their fixed bounds.
void TEEEintrag::FitTexts()
{
    // Controls end 20 pixels before the row's edge; a text may use all but a few.
    constexpr int Edge = EERowWidth - 4;
    for (QWidget *w : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!w->isHidden() && (qobject_cast<QLabel *>(w) || qobject_cast<QCheckBox *>(w)))
            FitTextBox(w, Edge);
}

// A TRowLabel is used so that a click on the caption commits pending input. Plain text format
// makes a caption containing markup characters show literally.
QLabel *TEEEintrag::NewLabel(QRect bounds, const QString &text)
{
    auto *label = new TRowLabel(this);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setGeometry(bounds);
    return label;
}

// E must be a QLineEdit or derive from one, because the handler is connected to
// QLineEdit::editingFinished. The modified flag is cleared before onDone runs, so a text that has
// already been handled no longer reads as modified.
template <class E>
E *TEEEintrag::Wire(E *edit, QRect bounds, const QString &text, std::function<void()> onDone)
{
    ShowStartWhenNotEdited(edit);
    edit->setText(text);
    edit->setGeometry(bounds);
    connect(edit, &QLineEdit::editingFinished, this, [edit, onDone = std::move(onDone)] {
        edit->setModified(false);
        onDone();
    });
    return edit;
}

// The onDone handler runs each time editing finishes, whether by Return or by losing the focus.
QLineEdit *TEEEintrag::NewEdit(QRect bounds, const QString &text, std::function<void()> onDone)
{
    return Wire(new QLineEdit(this), bounds, text, std::move(onDone));
}

// Left-aligned, as the row's other edits.
TNumberField *TEEEintrag::NewNumberEdit(QRect bounds, const QString &text, std::function<void()> onDone)
{
    auto *field = Wire(new TNumberField(this), bounds, text, std::move(onDone));
    field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return field;
}

// A zero width in bounds means the box takes its size hint at the given corner; TEEETitelActive
// uses QRect(340, 10, 0, 0) this way. The handler is tied to toggled, which also fires on a
// setChecked made by code, so code that only shows a value goes through SetCheckQuietly.
QCheckBox *TEEEintrag::NewCheck(QRect bounds, const QString &text, std::function<void()> onChange)
{
    auto *box = new QCheckBox(text, this);
    if (bounds.width() > 0)
        box->setGeometry(bounds);
    else
        box->setGeometry(QRect(bounds.topLeft(), box->sizeHint()));
    connect(box, &QCheckBox::toggled, this, [onChange = std::move(onChange)] { onChange(); });
    return box;
}

// The button commits pending input before its action, as swatches and labels do, so a dialog or
// sublisting opened from it sees the value typed in the row that had the focus.
TRibbonButton *TEEEintrag::NewArrowButton(std::function<void()> onClick)
{
    auto *button = new TRibbonButton(this);
    button->setGeometry(ArrowButtonBounds);
    button->SetPicture(EEPicture("ArrowRight"));
    button->PicLeft = 3;
    button->PicTop = 2;
    connect(button, &TRibbonButton::clicked, this, [onClick = std::move(onClick)] {
        TPropertyEditor::CommitPending();
        onClick();
    });
    return button;
}

// The swatch starts with fixed brush and pen colours; rows repaint the brush from their own Update
// or dialogs.
TShape *TEEEintrag::NewSwatch(QRect bounds, std::function<void()> onClick)
{
    auto *swatch = new TClickShape(this, std::move(onClick));
    swatch->setGeometry(bounds);
    swatch->SetBrushColor(SwatchBrush);
    swatch->SetPenColor(SwatchPen);
    return swatch;
}

// ---- titles, line, description ------------------------------------------------

TEEETitel::TEEETitel()
{
    // The caption starts empty; SetTitle fills it in.
    CaptionLabel = NewLabel(QRect(10, 10, 200, 20), QString());
}

// The label shows the whole caption, but CaptionText keeps it cut to 32 units. That cut form is
// what TEEEIndexTitel later prefixes to the index.
void TEEETitel::SetTitle(const QString &caption, bool bold)
{
    CaptionLabel->setText(caption);
    QFont f = CaptionLabel->font();
    f.setBold(bold);
    CaptionLabel->setFont(f);
    CaptionText = CutToUnits(caption, 32);
}

// Whatever row Obtain supplies, Add sets its caption and weight afterwards; main titles are bold.
TEEETitel *TEEETitel::Add(const QString &caption)
{
    auto *row = Obtain<TEEETitel>();
    row->SetTitle(caption, true);
    return row;
}

// Sub-titles differ from main titles only in being drawn without bold.
TEEESubTitel *TEEESubTitel::Add(const QString &caption)
{
    auto *row = Obtain<TEEESubTitel>();
    row->SetTitle(caption, false);
    return row;
}

TEEEIndexTitel *TEEEIndexTitel::Add(const QString &caption)
{
    auto *row = Obtain<TEEEIndexTitel>();
    row->SetTitle(caption, true);
    return row;
}

// Shows the cut caption followed by CurrentIndex, for example "Kanal " with CurrentIndex 3 reads
// "Kanal 3". No SetSubIndex is called here, so the number is whatever CurrentIndex holds when
// Update runs.
void TEEEIndexTitel::Update(QObject *)
{
    CaptionLabel->setText(CaptionText + QString::number(CurrentIndex));
}

// The box starts checked without firing Changed, because no setter is bound yet.
TEEETitelActive::TEEETitelActive()
{
    CaptionLabel = NewLabel(QRect(10, 10, 200, 20), QString());
    Check = NewCheck(QRect(340, 10, 0, 0), QString(), [this] { Changed(); });
    SetCheckQuietly(Check, true);
}

// The caption is set up as SetTitle would for a bold title: full text shown, CaptionText cut to 32
// units.
TEEETitelActive *TEEETitelActive::Add(const QString &caption, TEEAccessor<bool> getBool,
                                      TEEAccessor<bool> setBool)
{
    auto *row = Obtain<TEEETitelActive>();
    row->CaptionLabel->setText(caption);
    QFont f = row->CaptionLabel->font();
    f.setBold(true);
    row->CaptionLabel->setFont(f);
    row->CaptionText = CutToUnits(caption, 32);
    row->GetBool = std::move(getBool);
    row->SetBool = std::move(setBool);
    return row;
}

// Enables or disables every entry of the listing this title belongs to, not only the title row,
// and greys the caption when the listing is inactive.
void TEEETitelActive::ShowActive(bool active)
{
    TEEListing::EnableEntries(Listing, active);
    SetFontColor(CaptionLabel, active ? 0x000000 : 0x808080);
}

// The bound flag means "disabled", so it is inverted for display: a getter yielding true shows an
// unchecked box and a greyed listing.
void TEEETitelActive::Update(QObject *element)
{
    const bool disabled = Read(GetBool, element);
    SetCheckQuietly(Check, !disabled);
    ShowActive(!disabled);
}

// The listing is shown active or inactive first, then the inverted value is written, so a checked
// box stores false.
void TEEETitelActive::Changed()
{
    const bool active = Check->isChecked();
    ShowActive(active);
    WriteBool(SetBool, Target(), !active);
}

// The line is one pixel high; the base constructor has already moved NextEntryTop by EERowHeight,
// and the fixed height only sizes this widget.
TEEELinie::TEEELinie()
{
    Line = new TShape(this);
    Line->setGeometry(10, 0, 350, 1);
    Line->SetPenColor(0xC0C0C0);
    Line->SetBrushColor(0xC0C0C0);
    setFixedHeight(1);
}

TEEELinie *TEEELinie::Add()
{
    return Obtain<TEEELinie>();
}

TEEEBeschreibung::TEEEBeschreibung()
{
    // The memo fills the row width and starts 20 high; Add resizes it to the height it is given.
    Memo = new QPlainTextEdit(this);
    Memo->setGeometry(6, 10, 360, 20);
    // Enabled, so the text reads in the listing's own colour; it greys only with the
    // rows of an inactive instrument.
    MakeTextOnlyMemo(Memo);
    Memo->setFrameShape(QFrame::NoFrame);
    Memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A transparent base and an unfilled viewport let the row's own background show through the
    // text.
    QPalette pal = Memo->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    Memo->setPalette(pal);
    Memo->viewport()->setAutoFillBackground(false);
}

// The row and its memo both take the given height. NextEntryTop moves on by that height so that
// rows added later start below the text.
TEEEBeschreibung *TEEEBeschreibung::Add(int height, const QString &text)
{
    auto *row = Obtain<TEEEBeschreibung>();
    row->Memo->setPlainText(text);
    row->resize(row->width(), height);
    row->Memo->resize(row->Memo->width(), height);
    TPropertyEditor::NextEntryTop += height;
    return row;
}

// ---- text and channel rows ------------------------------------------------------

TEEEZeichenfeld::TEEEZeichenfeld()
{
    // On finishing the edit, the current sub-index is selected first and the text is then written
    // through SetStr.
    CaptionLabel = NewLabel(QRect(10, 10, 130, 20), QStringLiteral("Zeichenfeld"));
    Edit = NewEdit(QRect(140, 7, 220, 20), QStringLiteral("Input1"), [this] {
        SetSubIndex();
        WriteText(SetStr, Target(), Edit->text());
    });
}

TEEEZeichenfeld *TEEEZeichenfeld::Add(const QString &caption, TEEAccessor<std::string> getStr,
                                      TEEAccessor<std::string> setStr)
{
    auto *row = Obtain<TEEEZeichenfeld>();
    row->CaptionLabel->setText(caption);
    row->GetStr = std::move(getStr);
    row->SetStr = std::move(setStr);
    return row;
}

// The sub-index is set before reading, so the getter reads the element this row stands for.
void TEEEZeichenfeld::Update(QObject *element)
{
    SetSubIndex();
    Edit->setText(ReadText(GetStr, element));
}

// The edit and the check box share one handler; it tells them apart by which one is passed in.
TEEEZeichenUAuswahl::TEEEZeichenUAuswahl()
{
    CaptionLabel = NewLabel(QRect(10, 10, 130, 20), QStringLiteral("Zeichenfeld"));
    Edit = NewEdit(QRect(140, 7, 150, 20), QStringLiteral("Input1"), [this] { OnEditDone(Edit); });
    Check = NewCheck(QRect(300, 9, 60, 20), QStringLiteral("Aktiv"), [this] { OnEditDone(Check); });
}

// Any sender other than Edit is treated as the check box, so the box writes its checked state and
// the edit writes its text.
void TEEEZeichenUAuswahl::OnEditDone(QObject *sender)
{
    SetSubIndex();
    if (sender == Edit)
        WriteText(SetStr, Target(), Edit->text());
    else
        WriteBool(SetBool, Target(), Check->isChecked());
}

TEEEZeichenUAuswahl *TEEEZeichenUAuswahl::Add(const QString &caption, const QString &checkCaption,
                                              TEEAccessor<std::string> getStr,
                                              TEEAccessor<std::string> setStr,
                                              TEEAccessor<bool> getBool, TEEAccessor<bool> setBool)
{
    auto *row = Obtain<TEEEZeichenUAuswahl>();
    row->CaptionLabel->setText(caption);
    row->Check->setText(checkCaption);
    row->GetStr = std::move(getStr);
    row->SetStr = std::move(setStr);
    row->GetBool = std::move(getBool);
    row->SetBool = std::move(setBool);
    return row;
}

// Shared by the input and output channel rows: it sets the caption, the localised check-box text,
// the row colour and all four accessors.
template <class R>
R *TEEEZeichenUAuswahl::AddChannel(const QString &caption, TColor color,
                                   TEEAccessor<std::string> getStr, TEEAccessor<std::string> setStr,
                                   TEEAccessor<bool> getBool, TEEAccessor<bool> setBool)
{
    auto *row = Obtain<R>();
    row->CaptionLabel->setText(caption);
    row->Check->setText(EEText("upropertyeditor.seeshow"));
    row->SetRowColor(color);
    row->GetStr = std::move(getStr);
    row->SetStr = std::move(setStr);
    row->GetBool = std::move(getBool);
    row->SetBool = std::move(setBool);
    return row;
}

// The box is set quietly so that showing the stored flag does not run OnEditDone and write it
// back.
void TEEEZeichenUAuswahl::Update(QObject *element)
{
    SetSubIndex();
    Edit->setText(ReadText(GetStr, element));
    SetCheckQuietly(Check, Read(GetBool, element));
}

// The channel rows edit formulas.
TEEEEingangUAuswahl::TEEEEingangUAuswahl()
{
    // The "=" label sits between the caption, which ends at 140, and the edit; LimitToSource is
    // applied to the inherited edit.
    Arrow = NewLabel(QRect(128, 10, 8, 20), QStringLiteral("="));
    LimitToSource(Edit);
}

TEEEEingangUAuswahl *TEEEEingangUAuswahl::Add(TEEAccessor<std::string> getStr,
                                              TEEAccessor<std::string> setStr,
                                              TEEAccessor<bool> getBool, TEEAccessor<bool> setBool)
{
    return AddChannel<TEEEEingangUAuswahl>(EEText("upropertyeditor.seeinput"), InputRowColor,
                                           std::move(getStr), std::move(setStr), std::move(getBool),
                                           std::move(setBool));
}

// The two-character "=>" needs 12 pixels, so it starts at 118 and ends at 130, before the edit.
TEEEAusgangUAuswahl::TEEEAusgangUAuswahl()
{
    Arrow = NewLabel(QRect(118, 10, 12, 20), QStringLiteral("=>"));
    LimitToSource(Edit);
}

TEEEAusgangUAuswahl *TEEEAusgangUAuswahl::Add(TEEAccessor<std::string> getStr,
                                              TEEAccessor<std::string> setStr,
                                              TEEAccessor<bool> getBool, TEEAccessor<bool> setBool)
{
    return AddChannel<TEEEAusgangUAuswahl>(EEText("upropertyeditor.seeoutput"), OutputRowColor,
                                           std::move(getStr), std::move(setStr), std::move(getBool),
                                           std::move(setBool));
}

TEEEEingang::TEEEEingang()
{
    CaptionLabel = NewLabel(QRect(10, 10, 130, 20), QString());
    Arrow = NewLabel(QRect(128, 10, 8, 20), QStringLiteral("="));
    Edit = NewEdit(QRect(140, 7, 220, 20), QStringLiteral("Input1"), [this] {
        SetSubIndex();
        WriteText(SetStr, Target(), Edit->text());
    });
    LimitToSource(Edit);
}

// Two-character arrows get 12 pixels, others 8. "=" at 128 therefore ends at 136 and "=>" at 118
// ends at 130, both left of the edit at 140.
void TEEEEingang::Dress(const QString &caption, TColor color, const QString &arrow, int arrowLeft)
{
    CaptionLabel->setText(caption);
    SetRowColor(color);
    Arrow->setText(arrow);
    Arrow->setGeometry(arrowLeft, 10, arrow.size() > 1 ? 12 : 8, 20);
}

TEEEEingang *TEEEEingang::Add(TEEAccessor<std::string> getStr, TEEAccessor<std::string> setStr)
{
    auto *row = Obtain<TEEEEingang>();
    row->Dress(EEText("upropertyeditor.seeinput"), InputRowColor, QStringLiteral("="), 128);
    row->GetStr = std::move(getStr);
    row->SetStr = std::move(setStr);
    return row;
}

// Output rows are TEEEEingang objects dressed with the output text, the output colour and "=>";
// the returned type is TEEEEingang.
TEEEEingang *TEEEAusgang::Add(TEEAccessor<std::string> getStr, TEEAccessor<std::string> setStr)
{
    auto *row = Obtain<TEEEEingang>();
    row->Dress(EEText("upropertyeditor.seeoutput"), OutputRowColor, QStringLiteral("=>"), 118);
    row->GetStr = std::move(getStr);
    row->SetStr = std::move(setStr);
    return row;
}

// Input and output rows share this Update: select the sub-index, then show the text.
void TEEEEingang::Update(QObject *element)
{
    SetSubIndex();
    Edit->setText(ReadText(GetStr, element));
}

// ---- number rows ------------------------------------------------------------------

TEEEPaarFeld::TEEEPaarFeld()
{
    // The sub-labels and edits are created with empty bounds, and LayOut places them.
    CaptionLabel = NewLabel(QRect(10, 10, 130, 20), QStringLiteral("Text0"));
    SubLabel1 = NewLabel(QRect(), QStringLiteral("Text1"));
    SubLabel2 = NewLabel(QRect(), QStringLiteral("Text2"));
    Edit1 = NewNumberEdit(QRect(), QStringLiteral("Input1"), [this] { Store(Edit1); });
    Edit2 = NewNumberEdit(QRect(), QStringLiteral("Input2"), [this] { Store(Edit2); });
    LayOut();
}

// CutToUnits shortens the stored captions (32 units for the main one, 10 for each sub-caption)
// while the labels show the full texts. LayOut runs again because the sub-caption widths have
// changed.
void TEEEPaarFeld::SetCaptions(const QString &c0, const QString &c1, const QString &c2)
{
    Caption0 = CutToUnits(c0, 32);
    Caption1 = CutToUnits(c1, 10);
    Caption2 = CutToUnits(c2, 10);
    CaptionLabel->setText(c0);
    SubLabel1->setText(c1);
    SubLabel2->setText(c2);
    LayOut();
}

// The sub-captions take the room their texts need and the two fields share the
// rest, so that the numbers of a range ("Min", "Max") show whole as far as the
// row allows. Sub-captions too long for that keep the fields at their least width.
void TEEEPaarFeld::LayOut()
{
    // Example: with Right at 360 and sub-captions 25 and 27 pixels wide, field = (360 - 145 - 25 -
    // 27 - 8 - 10) / 2 = 72. Both edits are then 72 wide.
    constexpr int Left = 145, Right = EERowWidth - 20, Gap = 4, Between = 10, LeastField = 50;
    const int sub1 = SubLabel1->sizeHint().width(), sub2 = SubLabel2->sizeHint().width();
    const int field = (Right - Left - sub1 - sub2 - 2 * Gap - Between) / 2;
    // The fallback uses fixed 50-pixel label slots, so longer sub-captions are clipped at 50
    // pixels.
    if (field < LeastField) {
        SubLabel1->setGeometry(145, 10, 50, 20);
        Edit1->setGeometry(195, 7, LeastField, 20);
        SubLabel2->setGeometry(260, 10, 50, 20);
        Edit2->setGeometry(310, 7, LeastField, 20);
        return;
    }
    int x = Left;
    // Each pass places a label, then its edit Gap pixels further on, and moves x past the edit
    // plus Between. right() is the last pixel of the edit, hence the + 1.
    for (auto [label, edit, width] : {std::tuple{SubLabel1, Edit1, sub1}, std::tuple{SubLabel2, Edit2, sub2}}) {
        label->setGeometry(x, 10, width, 20);
        edit->setGeometry(x + width + Gap, 7, field, 20);
        x = edit->geometry().right() + 1 + Between;
    }
}

// A single number edit, 90 wide, after the caption.
TEEEEinfachFeld::TEEEEinfachFeld()
{
    CaptionLabel = NewLabel(QRect(10, 10, 130, 20), QString());
    Edit = NewNumberEdit(QRect(140, 7, 90, 20), QStringLiteral("Input"), [this] { Store(Edit); });
}

TEEEDoppelFeld::TEEEDoppelFeld()
{
    // Two captions, each with its own number edit; both edits finish through Store.
    CaptionLabel1 = NewLabel(QRect(10, 10, 130, 20), QStringLiteral("Text1"));
    CaptionLabel2 = NewLabel(QRect(200, 10, 310, 20), QStringLiteral("Text2"));
    Edit1 = NewNumberEdit(QRect(140, 7, 50, 20), QStringLiteral("Input1"), [this] { Store(Edit1); });
    Edit2 = NewNumberEdit(QRect(310, 7, 50, 20), QStringLiteral("Input2"), [this] { Store(Edit2); });
}

template <class Self, typename V>
Self *TEEEPaarOf<Self, V>::Add(const QString &caption, const QString &caption1,
                               const QString &caption2, TEEAccessor<V> get1, TEEAccessor<V> set1,
                               TEEAccessor<V> get2, TEEAccessor<V> set2)
{
    // The captions are set before the accessors, and SetCaptions also re-runs the layout.
    auto *row = Obtain<Self>();
    row->SetCaptions(caption, caption1, caption2);
    row->Get1 = std::move(get1);
    row->Set1 = std::move(set1);
    row->Get2 = std::move(get2);
    row->Set2 = std::move(set2);
    return row;
}

template <class Self, typename V>
void TEEEPaarOf<Self, V>::Update(QObject *element)
{
    ShowNumber(Edit1, Get1, element);
    ShowNumber(Edit2, Get2, element);
}

// Explicit instantiations make these member definitions exist for the two concrete pair rows,
// whose code lives elsewhere.
template class TEEEPaarOf<TEEEIntPaar, int>;
template class TEEEPaarOf<TEEERealPaar, double>;

// Both show at once what the object kept, a clamped value as well as one in
// place of text that did not parse.
void TEEEIntPaar::Store(QLineEdit *sender)
{
    // Only the edit that finished is stored. Update then rereads both values, so text that did not
    // parse is replaced by the kept value, and a value the setter changed shows at once.
    StoreNumber(sender, sender == Edit1 ? Set1 : Set2, Target());
    Update(Target());
}

// Same flow as the int pair, with doubles.
void TEEERealPaar::Store(QLineEdit *sender)
{
    StoreNumber(sender, sender == Edit1 ? Set1 : Set2, Target());
    Update(Target());
}

template <class Self, typename V>
Self *TEEEEinfachOf<Self, V>::Add(const QString &caption, TEEAccessor<V> get, TEEAccessor<V> set)
{
    // The shortened caption goes to CaptionText; the label shows the full caption.
    auto *row = Obtain<Self>();
    row->CaptionText = CutToUnits(caption, 32);
    row->CaptionLabel->setText(caption);
    row->Get = std::move(get);
    row->Set = std::move(set);
    return row;
}

template <class Self, typename V>
void TEEEEinfachOf<Self, V>::Update(QObject *element)
{
    ShowNumber(Edit, Get, element);
}

template <class Self, typename V>
void TEEEEinfachOf<Self, V>::Store(QLineEdit *sender)
{
    // Unlike the pairs, Update runs only after a successful parse, so unparsable text stays in the
    // edit as typed.
    if (StoreNumber(sender, Set, Target()))
        Update(Target());
}

template class TEEEEinfachOf<TEEEIntFeld, int>;
template class TEEEEinfachOf<TEEERealFeld, double>;

template <class Self, typename V>
Self *TEEEDoppelOf<Self, V>::Add(const QString &caption1, const QString &caption2,
                                 TEEAccessor<V> get1, TEEAccessor<V> set1, TEEAccessor<V> get2,
                                 TEEAccessor<V> set2)
{
    auto *row = Obtain<Self>();
    row->CaptionText1 = CutToUnits(caption1, 32);
    row->CaptionText2 = CutToUnits(caption2, 32);
    row->CaptionLabel1->setText(caption1);
    row->CaptionLabel2->setText(caption2);
    row->Get1 = std::move(get1);
    row->Set1 = std::move(set1);
    row->Get2 = std::move(get2);
    row->Set2 = std::move(set2);
    return row;
}

template <class Self, typename V>
void TEEEDoppelOf<Self, V>::Update(QObject *element)
{
    ShowNumber(Edit1, Get1, element);
    ShowNumber(Edit2, Get2, element);
}

template <class Self, typename V>
void TEEEDoppelOf<Self, V>::Store(QLineEdit *)
{
    // The sender is ignored and both edits are stored each time; an edit that does not parse is
    // skipped. Update then shows what the object kept for both.
    StoreNumber(Edit1, Set1, Target());
    StoreNumber(Edit2, Set2, Target());
    Update(Target());
}

template class TEEEDoppelOf<TEEEIntDoppel, int>;
template class TEEEDoppelOf<TEEERealDoppel, double>;

// ---- colour and font rows ------------------------------------------------------------

TEEEFarbe::TEEEFarbe()
{
    CaptionLabel = NewLabel(QRect(10, 10, 130, 20), QString());
    // Both the swatch and the arrow button open the colour dialog; the edit takes a typed number.
    Edit = NewEdit(QRect(140, 7, 90, 20), QStringLiteral("Farbe"), [this] { EditDone(); });
    Swatch = NewSwatch(QRect(235, 7, 92, 28), [this] { RunDialog(); });
    Button = NewArrowButton([this] { RunDialog(); });
}

TEEEFarbe *TEEEFarbe::Add(const QString &caption, TEEAccessor<TColor> getColor,
                          TEEAccessor<TColor> setColor)
{
    auto *row = Obtain<TEEEFarbe>();
    row->CaptionText = CutToUnits(caption, 32);
    row->CaptionLabel->setText(caption);
    row->GetColor = std::move(getColor);
    row->SetColor = std::move(setColor);
    return row;
}

// DialogColor is refreshed here so that the dialog opens on the colour the object holds. The edit
// shows IntToHexStr of the colour.
void TEEEFarbe::Update(QObject *element)
{
    SetSubIndex();
    const TColor c = Read(GetColor, element);
    Edit->setText(QString::fromStdString(IntToHexStr(int(c))));
    Swatch->SetBrushColor(c);
    DialogColor = c;
}

// The typed text stays as typed; the eight-digit form returns with the next Update.
void TEEEFarbe::EditDone()
{
    bool ok = false;
    // Text that does not parse leaves the swatch, the dialog start and the object unchanged.
    TColor c = TColor(TryStrToIntOrZero(Edit->text().toStdString(), ok));
    if (!ok)
        return;
    Swatch->SetBrushColor(c);
    DialogColor = c;
    SetSubIndex();
    SetColor.Call(Target(), c);
}

// The dialog starts from DialogColor; cancelling returns before anything changes. After a choice,
// the swatch, the edit and the object all get the new colour.
void TEEEFarbe::RunDialog()
{
    TColor c = DialogColor;
    if (!TPropertyEditor::Dialogs().ChooseColor(c))
        return;
    DialogColor = c;
    Swatch->SetBrushColor(c);
    Edit->setText(QString::fromStdString(IntToHexStr(int(c))));
    SetSubIndex();
    SetColor.Call(Target(), c);
}

TEEEFont::TEEEFont()
{
    CaptionLabel = NewLabel(QRect(10, 10, 130, 20), QString());
    // Both edits finish through one EditDone, which reads name and size together; the swatch opens
    // the colour dialog and the arrow opens the font dialog.
    NameEdit = NewEdit(QRect(140, 7, 90, 20), QStringLiteral("Schriftart"), [this] { EditDone(); });
    SizeEdit = NewEdit(QRect(235, 7, 35, 20), QStringLiteral("Größe"), [this] { EditDone(); });
    Swatch = NewSwatch(QRect(275, 7, 52, 28), [this] { RunColorDialog(); });
    Button = NewArrowButton([this] { RunFontDialog(); });
}

TEEEFont *TEEEFont::Add(const QString &caption, TEEAccessor<TFont> getFont,
                        TEEAccessor<TFont> setFont)
{
    auto *row = Obtain<TEEEFont>();
    row->CaptionText = CutToUnits(caption, 32);
    row->CaptionLabel->setText(caption);
    row->GetFont = std::move(getFont);
    row->SetFont = std::move(setFont);
    return row;
}

// clDefaultColor is shown as 0x000000 on the swatch; the value kept in WorkFont is not changed.
void TEEEFont::ShowSwatch(TColor c)
{
    Swatch->SetBrushColor(c == clDefaultColor ? 0x000000 : c);
}

// WorkFont is the working copy that EditDone and both dialogs change and then send whole. A failed
// read leaves it, and the edits, as they were.
void TEEEFont::Update(QObject *element)
{
    TFont f;
    if (!GetFont.Call(element, f))
        return;
    NameEdit->setText(f.Font.family());
    SizeEdit->setText(QString::number(f.Font.pointSize()));
    ShowSwatch(f.Color);
    WorkFont = f;
}

// A name the file cannot hold is refused as a size that is no number is: the
// edit shows the name kept.
void TEEEFont::EditDone()
{
    bool ok = false;
    // Name and size are handled together whichever edit finished. A size that does not parse is
    // not applied and the size edit is reset to WorkFont's size, but a valid name change is still
    // sent.
    const int size = StrToIntCheck(SizeEdit->text().toStdString(), ok);
    if (TFLEFont::HoldsName(NameEdit->text()))
        WorkFont.Font.setFamily(NameEdit->text());
    else
        NameEdit->setText(WorkFont.Font.family());
    // A parsed size is passed through SaneFontSize before it is stored, so the kept size can
    // differ from the typed one.
    if (ok)
        WorkFont.Font.setPointSize(SaneFontSize(size));
    else
        SizeEdit->setText(QString::number(WorkFont.Font.pointSize()));
    TFont f = WorkFont;
    SetFont.Call(Target(), f);
}

void TEEEFont::RunFontDialog()
{
    // The dialog starts from the working font; cancelling leaves everything as it was.
    TFont f = WorkFont;
    if (!TPropertyEditor::Dialogs().ChooseFont(f))
        return;
    // An empty family name is replaced by "default" before storing, and the size is passed through
    // SaneFontSize as with typed sizes.
    if (f.Font.family().isEmpty())
        f.Font.setFamily(QStringLiteral("default"));
    f.Font.setPointSize(SaneFontSize(f.Font.pointSize()));
    WorkFont = f;
    ShowSwatch(f.Color);
    NameEdit->setText(f.Font.family());
    SizeEdit->setText(QString::number(f.Font.pointSize()));
    SetFont.Call(Target(), f);
}

void TEEEFont::RunColorDialog()
{
    // This dialog starts from the colour last chosen here, ColorDialogColor, which Update does not
    // set from WorkFont.Color. Only the font colour changes; name and size are sent as they stand.
    TColor c = ColorDialogColor;
    if (!TPropertyEditor::Dialogs().ChooseColor(c))
        return;
    ColorDialogColor = c;
    Swatch->SetBrushColor(c);
    WorkFont.Color = c;
    TFont f = WorkFont;
    SetFont.Call(Target(), f);
}

// ---- check, choice and file rows ---------------------------------------------------

TEEEAuswahlFeld::TEEEAuswahlFeld()
{
    CaptionLabel = NewLabel(QRect(10, 10, 130, 20), QString());
    // The handler is tied to toggled, so a code-made setChecked would also store; Update therefore
    // sets the box quietly.
    Check = NewCheck(QRect(145, 9, 60, 20), QString(), [this] { Store(); });
}

TEEEAuswahlFeld *TEEEAuswahlFeld::Add(const QString &caption, const QString &checkCaption,
                                      TEEAccessor<bool> getBool, TEEAccessor<bool> setBool)
{
    auto *row = Obtain<TEEEAuswahlFeld>();
    row->CaptionLabel->setText(caption);
    row->Check->setText(checkCaption);
    row->GetBool = std::move(getBool);
    row->SetBool = std::move(setBool);
    return row;
}

// Shown quietly so that the toggled signal does not call Store and write the value back.
void TEEEAuswahlFeld::Update(QObject *element)
{
    SetCheckQuietly(Check, Read(GetBool, element));
}

void TEEEAuswahlFeld::Store()
{
    WriteBool(SetBool, Target(), Check->isChecked());
}

TEEEAuswahlbox::TEEEAuswahlbox()
{
    CaptionLabel = NewLabel(QRect(10, 10, 130, 20), QString());
    Box = new QComboBox(this);
    Box->setGeometry(140, 6, 220, 28);
    Box->setEditable(false);
    // currentIndexChanged also fires on index changes made by code, which is why Add and Update
    // block the box's signals while they change it.
    connect(Box, &QComboBox::currentIndexChanged, this, [this](int index) {
        SetSubIndex();
        SetIndex.Call(Target(), index);
    });
}

TEEEAuswahlbox *TEEEAuswahlbox::Add(const QString &caption, const QStringList &items,
                                    TEEAccessor<int> getIndex, TEEAccessor<int> setIndex)
{
    auto *row = Obtain<TEEEAuswahlbox>();
    {
        // clear and addItems change the current index, which without the blocker would call
        // SetIndex, possibly through the accessor of an earlier binding before the new ones are
        // assigned below.
        const QSignalBlocker block(row->Box);
        row->Box->clear();
        row->Box->addItems(items);
    }
    row->CaptionLabel->setText(caption);
    row->GetIndex = std::move(getIndex);
    row->SetIndex = std::move(setIndex);
    return row;
}

// The index is set with signals blocked, so showing the stored choice does not write it back
// through SetIndex.
void TEEEAuswahlbox::Update(QObject *element)
{
    SetSubIndex();
    const QSignalBlocker block(Box);
    Box->setCurrentIndex(Read(GetIndex, element));
}

TEEEFileRow::TEEEFileRow()
{
    CaptionLabel = NewLabel(QRect(10, 10, 130, 20), QString());
    // The edit is 187 wide so that it ends at 327, just before the arrow button at 332.
    Edit = NewEdit(QRect(140, 7, 187, 20), QString(), [this] { EditDone(); });
    Button = NewArrowButton([this] { RunDialog(); });
}

// Shared by the three file rows' Add functions: the caption is shown whole and kept cut to 32
// units, and the name accessors are bound.
void TEEEFileRow::Bind(const QString &caption, TEEAccessor<std::string> getName,
                       TEEAccessor<std::string> setName)
{
    CaptionText = CutToUnits(caption, 32);
    CaptionLabel->setText(caption);
    GetName = std::move(getName);
    SetName = std::move(setName);
}

void TEEEFileRow::Update(QObject *element)
{
    SetSubIndex();
    // FileName keeps the shown name; EditDone and RunDialog also update it before writing.
    FileName = ReadText(GetName, element);
    Edit->setText(FileName);
}

// A typed name is stored exactly as typed; only names picked in the dialog are made relative.
void TEEEFileRow::EditDone()
{
    FileName = Edit->text();
    SetSubIndex();
    WriteText(SetName, Target(), FileName);
}

void TEEEFileRow::RunDialog()
{
    // The project's dialog folder replaces InitialDir only when it is non-empty; otherwise the
    // dialog keeps the folder it had.
    TEEFileDialog &dialog = Dialog();
    if (const std::string folder = TCurrentProject::DialogFolder(); !folder.empty())
        dialog.InitialDir = QString::fromStdString(folder);
    QString name;
    if (!TPropertyEditor::Dialogs().ChooseFile(dialog, name))
        return;
    // For save dialogs the full chosen path is approved before it is made relative for storing.
    if (dialog.Kind == TEEFileDialog::Save)
        TFileConsent::Approve(name.toStdString());
    FileName = QString::fromStdString(TProjectFiles::MakeRelative(name.toStdString()));
    Edit->setText(FileName);
    SetSubIndex();
    WriteText(SetName, Target(), FileName);
}

TEEEDateiauswahl::TEEEDateiauswahl()
{
    // Each file-name row has its own save dialog, set to Save and starting in the working
    // directory of the moment the row is built.
    SaveDialog.Kind = TEEFileDialog::Save;
    SaveDialog.InitialDir = QDir::currentPath();
}

TEEEDateiauswahl *TEEEDateiauswahl::Add(const QString &caption, TEEAccessor<std::string> getName,
                                        TEEAccessor<std::string> setName)
{
    auto *row = Obtain<TEEEDateiauswahl>();
    row->SaveDialog.Title = EEText("upropertyeditor.seefilename");
    row->Bind(caption, std::move(getName), std::move(setName));
    return row;
}

TEEFileDialog &TEEEDateiOeffnen::OpenDialog()
{
    // One static dialog serves every open-file row, so its folder and title carry over between
    // rows. Its start folder is the working directory at the first call.
    static TEEFileDialog dialog{TEEFileDialog::Open, QString(), QDir::currentPath(), QString(), true};
    return dialog;
}

TEEEDateiOeffnen *TEEEDateiOeffnen::Add(const QString &caption, TEEAccessor<std::string> getName,
                                        TEEAccessor<std::string> setName)
{
    auto *row = Obtain<TEEEDateiOeffnen>();
    // The title of the shared dialog is set again each time such a row is added.
    OpenDialog().Title = EEText("upropertyeditor.seefileopentitle");
    row->Bind(caption, std::move(getName), std::move(setName));
    return row;
}

TEEFileDialog &TEEEBildDatei::PictureDialog()
{
    // Like the open dialog, this one is static and shared by all picture rows, starting in the
    // working directory at the first call.
    static TEEFileDialog dialog{TEEFileDialog::Open, QString(), QDir::currentPath(), QString(), true};
    return dialog;
}

TEEEBildDatei *TEEEBildDatei::Add(const QString &caption, TEEAccessor<std::string> getName,
                                  TEEAccessor<std::string> setName)
{
    auto *row = Obtain<TEEEBildDatei>();
    TEEFileDialog &dialog = PictureDialog();
    dialog.Title = EEText("upropertyeditor.seepicfiletitle");
    // The localised format name is followed by the fixed list of image extensions.
    dialog.Filter = EEText("upropertyeditor.seebildformate") + QStringLiteral(" (*.png *.bmp *.jpg *.jpeg)");
    row->Bind(caption, std::move(getName), std::move(setName));
    return row;
}

// ---- sublisting openers and value table -------------------------------------------------

TEEESubLister::TEEESubLister()
{
    CaptionLabel = NewLabel(QRect(10, 10, 130, 20), QString());
    // SetSubIndex runs before the sublisting is shown, so CurrentIndex is this row's SubIndex when
    // it opens.
    Button = NewArrowButton([this] {
        SetSubIndex();
        TEESubListing::Show(SubListing);
    });
}

TEEESubLister *TEEESubLister::Add(const QString &caption)
{
    auto *row = Obtain<TEEESubLister>();
    row->CaptionLabel->setText(caption);
    return row;
}

TEEEEingColSub::TEEEEingColSub()
{
    CaptionLabel = NewLabel(QRect(10, 10, 130, 20), QString());
    Arrow = NewLabel(QRect(128, 10, 8, 20), QStringLiteral("="));
    // The edit is 151 wide and ends at 291, which leaves room for the swatch at 290 and the arrow
    // button at 332.
    Edit = NewEdit(QRect(140, 7, 151, 20), QString(), [this] {
        SetSubIndex();
        WriteText(SetStr, Target(), Edit->text());
    });
    LimitToSource(Edit);
    Swatch = NewSwatch(QRect(290, 7, 37, 28), [this] { RunDialog(); });
    // Like TEEESubLister, the arrow selects this row's sub-index before it opens the sublisting.
    Button = NewArrowButton([this] {
        SetSubIndex();
        TEESubListing::Show(SubListing);
    });
}

TEEEEingColSub *TEEEEingColSub::Add(const QString &caption, TEEAccessor<std::string> getStr,
                                    TEEAccessor<std::string> setStr, TEEAccessor<TColor> getColor,
                                    TEEAccessor<TColor> setColor)
{
    auto *row = Obtain<TEEEEingColSub>();
    row->CaptionLabel->setText(caption);
    // Rows of this kind always take the input colour.
    row->SetRowColor(InputRowColor);
    row->GetStr = std::move(getStr);
    row->SetStr = std::move(setStr);
    row->GetColor = std::move(getColor);
    row->SetColor = std::move(setColor);
    return row;
}

// DialogColor is not refreshed here, unlike TEEEFarbe, so the dialog opens on the colour last
// chosen in this row rather than the one the swatch shows.
void TEEEEingColSub::Update(QObject *element)
{
    SetSubIndex();
    Edit->setText(ReadText(GetStr, element));
    Swatch->SetBrushColor(Read(GetColor, element));
}

// Cancelling changes nothing; a chosen colour goes to the swatch and then through SetColor for the
// current sub-index.
void TEEEEingColSub::RunDialog()
{
    TColor c = DialogColor;
    if (!TPropertyEditor::Dialogs().ChooseColor(c))
        return;
    DialogColor = c;
    Swatch->SetBrushColor(c);
    SetSubIndex();
    SetColor.Call(Target(), c);
}

TEEEArrayViewer::TEEEArrayViewer()
{
    // FillsArea marks the viewer as a row that takes the listing's area rather than one row's
    // height.
    FillsArea = true;
    // The caption may say why the table cannot be used: it wraps onto a second
    // line above the table rather than lose the reason's end.
    CaptionLabel = NewLabel(QRect(10, 2, EERowWidth - 14, 36), QStringLiteral("Wertetabelle"));
    CaptionLabel->setWordWrap(true);
    // The table starts with 5 rows; Update resets the row count to the data. Cells cannot be
    // edited.
    Table = new QTableWidget(5, 2, this);
    Table->verticalHeader()->hide();
    Table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->setColumnWidth(0, 80);
    Table->setColumnWidth(1, 290);
    QWidget *content = Listing->Content();
    // The viewer covers the listing's content area, at least EERowWidth by EERowHeight.
    setGeometry(0, 0, std::max(content->width(), EERowWidth), std::max(content->height(), EERowHeight));
}

TEEEArrayViewer *TEEEArrayViewer::Add(TEEAccessor<std::string> getCaption,
                                      TEEAccessor<TDoubleArray> getX, TEEAccessor<TDoubleArray> getY)
{
    auto *row = Obtain<TEEEArrayViewer>();
    row->GetCaption = std::move(getCaption);
    row->GetXArray = std::move(getX);
    row->GetYArray = std::move(getY);
    return row;
}

void TEEEArrayViewer::resizeEvent(QResizeEvent *)
{
    // The table starts below the two caption lines at y 40 and leaves 10 pixels at the bottom; for
    // example a height of 300 gives a table 250 high. max keeps the height from going negative for
    // very small rows.
    Table->setGeometry(0, 40, width(), std::max(0, height() - 50));
}

void TEEEArrayViewer::Update(QObject *element)
{
    SetSubIndex();
    CaptionLabel->setText(ReadText(GetCaption, element));
    const TDoubleArray x = Read(GetXArray, element);
    const TDoubleArray y = Read(GetYArray, element);
    QStringList first, second;
    // One table row per x value. A shorter y leaves the value cell blank, for example 3 x values
    // with 2 y values give a blank third value; extra y values are not shown.
    for (std::size_t i = 0; i < x.size(); ++i) {
        first << EEFloatText(x[i]);
        second << (i < y.size() ? EEFloatText(y[i]) : QString());
    }
    // With no x values, one row shows a blank index and the "no values" text instead of an empty
    // table.
    if (x.empty()) {
        first << QStringLiteral(" ");
        second << EEText("upropertyeditor.seenovalues");
    }
    // The titles in the language in force.
    Table->setHorizontalHeaderLabels({EEText("upropertyeditor.seeindex"), EEText("upropertyeditor.seevalue")});
    // setHorizontalHeaderLabels has just created both header items, so horizontalHeaderItem
    // returns an item for columns 0 and 1.
    for (int col = 0; col < 2; ++col)
        Table->horizontalHeaderItem(col)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // setRowCount drops rows left from a longer earlier array; setItem replaces the item in each
    // remaining cell, and the table takes ownership of each new item.
    Table->setRowCount(int(first.size()));
    for (int r = 0; r < first.size(); ++r) {
        for (int col = 0; col < 2; ++col) {
            auto *item = new QTableWidgetItem(col == 0 ? first[r] : second[r]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Table->setItem(r, col, item);
        }
    }
}
