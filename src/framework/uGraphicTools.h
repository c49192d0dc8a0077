#pragma once
// Small drawing routines shared by the instruments: text metrics, colour mixing,
// picture resampling and font copying (GUI thread only), and the copies between
// a text and a memory stream (any thread: they touch no shared state).

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QMessageBox>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QPainter;
class QPaintEvent;
class QPlainTextEdit;
class QWidget;
class TReason;

// A colour as the project files store it: $00BBGGRR, red in the low byte.
using TColor = std::uint32_t;

// The colour of a file name whose file cannot be read or written.
inline constexpr TColor FailedFileColor = 0x0000FF;

QColor ToQColor(TColor c);
TColor FromQColor(const QColor &c);

void CreateMeasureBitmap();
// The program lays a text out, measures it and draws it one way, so that what a
// fit measured is what shows: each line by Qt, fallback fonts included, but the
// direction marks, which draw nothing, in the line's own font, so that an
// isolated name stands where the same name alone stands. The pixels a text takes
// along its line: from where its glyphs or its advance start to where they end,
// for a glyph may reach past its advance, as an italic one does; the widest line
// of a text of several.
int GetTextWidth(const QString &text, const QFont &font);
int GetTextHeight(const QFont &font);
// Draws Text in Box by Align, a line for each line feed, as Qt's labels place
// lines, but placed by where the glyphs and the advance reach together, so that
// a glyph reaching past its advance at the box's edge stays inside it. Every
// text the program fits is drawn so: its labels and its buttons' captions.
void DrawText(QPainter &painter, const QRectF &box, Qt::Alignment align, const QString &text, const QFont &font);

TColor BlendColor(TColor c1, TColor c2, double x);
TColor DimColor(TColor c, double x);

// Area-averaging resize of src into dst's current size; meant for small pictures.
void ResampleBitmap(const QImage &src, QImage &dst);

// A picture of PART of a face drawn in the face's own coordinates, filled
// with FILL: its offset is PART's top left, and a painter that BeginOnPart
// started draws on it as on the whole face. A face may be as large as 9000
// pixels square; drawn so, a paint costs what it shows of it.
QImage PartPicture(const QRect &part, const QColor &fill);
void BeginOnPart(QPainter &painter, QImage &picture);
// The part of W that EVENT paints.
QRect PaintedPart(const QWidget *w, const QPaintEvent *event);

// A red box crossed from corner to corner over area: a picture that could
// not be shown there.
void DrawFailedMark(QPainter &painter, const QRect &area);

// Family, size and style; a font's colour travels beside the QFont.
void CopyFont(QFont &dst, const QFont &src);

// A memory stream: the buffer's bytes with its own read/write position.
using TMemoryStream = QBuffer;
// The stream's bytes become those of s, its size s's length; its position stays.
void StringToStream(TMemoryStream &stream, const std::string &s);
// The stream's first bytes, at most 256.
std::string StreamToString(const TMemoryStream &stream);
inline constexpr int MaxStreamText = 256;

// A text from a file, the editor or a device shows as written wherever it
// shows, never as markup: a device cannot change what the panel shows by
// sending tags, nor make it read a picture from the disk.
//
// A label that shows its text as typed or received, drawn by DrawText.
QLabel *CreatePlainLabel(QWidget *parent, Qt::Alignment align);
// The tooltip that shows Text as written. Qt reads a tooltip that looks like
// markup as rich text, so such a text goes as its escaped rich text, which
// shows it as written; any other goes as it is.
QString PlainToolTip(const QString &text);
// Isolated (uStrUtil.h) for a text shown through Qt: an outside text set among
// the program's own words, in a message, a tooltip or a caption.
QString Isolated(const QString &text);
// A caption of the program's own signs and words and of outside texts (a name, a
// formula, a unit, a title, a file name, a line of its own): an outside text
// among other parts is isolated, so that a direction mark or a right-to-left
// script in it turns none of them around ("Pumpe=#128=" stays so for a name that
// ends in U+202E); one that is the whole caption stands as written. Empty parts
// add nothing.
class TCaption {
public:
    TCaption &Outside(const QString &text);
    TCaption &Outside(const std::string &text) { return Outside(QString::fromStdString(text)); }
    TCaption &Own(const QString &text);
    TCaption &Own(const std::string &text) { return Own(QString::fromStdString(text)); }
    TCaption &Own(const char *text) { return Own(QString::fromUtf8(text)); }
    QString Text() const;

private:
    struct TPart {
        QString Text;
        bool Outside;
    };
    std::vector<TPart> FParts;
};
// Every tooltip of the program is set through these, TipWhenCut's among them.
void SetPlainToolTip(QWidget *w, const QString &text);
void SetPlainToolTip(QAction *a, const QString &text);
// Every message box and question of the program: a modal box that shows Text
// as written. Returns the button the user pressed.
QMessageBox::StandardButton ShowPlainMessage(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                             const QString &text,
                                             QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                             QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
// A memo that only shows its text: read only, taking no selection, focus or menu.
// It stays enabled, so its text reads in the normal colour, not greyed.
void MakeTextOnlyMemo(QPlainTextEdit *memo);
// One left-aligned plain text line of an instrument, 20 pixels high, from
// (left, top) to 3 pixels before the parent's right edge.
QLabel *CreateTextLine(QWidget *parent, int left, int top);
// A text too high for its room, cut at its top or bottom or standing on a frame,
// shows nothing rather than a part of itself: the helpers below that fit a text
// into a label (all but FitTextBox) show it only where its glyphs lie within the
// label's box, its parent, and clear of the parent's frame, which the parent
// declares here.
void SetTextFrame(QWidget *parent, int frameWidth);
// Where a child may show its text, in its parent's coordinates: the rows of its
// box that lie within its parent and clear of the parent's frame but for the
// frame's row next to them.
QRect TextRoom(const QWidget *child);
// Whether Text in Font, placed in Box by Align as DrawText places it, has all
// its glyphs within the rows of Room.
bool FitsInHeight(const QString &text, const QFont &font, const QRect &box, Qt::Alignment align, const QRect &room);
// Whether a label shows Text with all its glyphs within its TextRoom.
bool FitsInHeight(const QLabel *label, const QString &text);
// Fits a text line of CreateTextLine to its parent's width, as after a resize:
// the line reaches to 3 pixels before the parent's right edge and shows its whole
// text elided to end clear of a frame of FrameWidth pixels. A file name is elided
// at its start (Qt::ElideLeft), so the end of a long path stays visible.
void FitTextLine(QLabel *line, int frameWidth, Qt::TextElideMode mode = Qt::ElideRight);
// One line of a stack of text lines of CreateTextLine (see StackTextLines).
struct TTextLine {
    TTextLine(QLabel *label, int left, const QString &text, bool name = false)
        : Label(label), Left(left), Text(text), Name(name)
    {
    }
    QLabel *Label;
    int Left;         // its left edge in the parent
    QString Text;     // what it says
    bool Name;        // the instrument's name, which gives way first
    QString Folded;   // what it says where lines are folded together; empty: Text
    QString Lead = QStringLiteral(" "); // stands before it where it is folded into the line above
    Qt::TextElideMode Mode = Qt::ElideRight;
};
inline constexpr int TextLineHeight = 20;
// Shows Lines one below the other from the parent's top, TextLineHeight apart,
// each fitted as by FitTextLine, as many as the parent's height holds: the names
// give way first, and then the lines that still do not fit are folded into the
// last line that does, after its own text, elided, each line's text isolated
// from the others as it was on a line of its own; so a line that says where a
// value comes from or goes to is never left out without a mark. A parent lower
// than one line shows the first line left with all of them folded into it, which
// shows nothing and has it all as its tooltip. The top line starts at FirstLeft
// at least, beside Icon there. Lines that give way or are folded are hidden. The
// lines that give way whole, in height or in width, show as Icon's tooltip, which
// stays in reach where their labels do not. Returns the line the others were
// folded into, or nullptr.
QLabel *StackTextLines(std::vector<TTextLine> lines, int frameWidth, int firstLeft, QWidget *icon);
// Lets a label or check box of a fixed layout show its whole text: its box keeps
// its place and grows to the right into free room, up to the nearest visible
// sibling that begins at or after its laid-out right edge on its line, or else to
// Edge (in the parent's coordinates); it is never made narrower than laid out. A
// text that still does not fit, or that would run into a sibling laid out over
// the box, is cut with an ellipsis and shown whole as the tooltip. Fitting again,
// after the text changed or with the text it cut, starts from the whole text.
void FitTextBox(QWidget *box, int edge);
// The whole text of a label or check box, also while it shows the text cut.
QString FullText(const QWidget *box);
// Gives a label or check box a new whole text for the helpers here to fit, and
// forgets the one it showed cut, with its tooltip: a new text set otherwise that
// reads as the part shown, as the empty text does after a text gave way whole,
// is taken for it.
void SetWholeText(QWidget *box, const QString &text);
// Whether a label or check box shows nothing of the text it has: it gave way whole
// and, shown nowhere else, leaves no place to point at; what is still shown then
// carries it in its tooltip.
bool GaveWayWhole(const QWidget *box);

// A number is never shown cut, for a part of it reads as another number: a number
// too wide for its room shows NumberOverflowMark instead, and where even the mark
// is too wide, as many of its signs as fit whole, down to none.
inline const QString NumberOverflowMark = QStringLiteral("###");
// The overflow mark as it fits Room pixels in Font.
QString FittedOverflowMark(const QFont &font, int room);
// A number as it fits Room pixels in Font: whole, or the fitted overflow mark.
QString FittedNumber(const QString &number, const QFont &font, int room);
// A caption, a number after it and the number's unit after that, on one line of
// Room pixels: the caption gives way first, elided, then the unit, and the number
// last, which then shows the mark. A caption gives way only where that lets the
// number show whole: beside the mark it keeps its place.
struct TCaptionedNumber {
    QString Caption, Number; // as shown; the number with its unit where that shows
    int CaptionWidth = 0;    // pixels of the shown caption
};
TCaptionedNumber FitCaptionedNumber(const QString &caption, const QFont &captionFont, const QString &number,
                                    const QFont &numberFont, int room, const QString &unit = QString());
// The same for two labels, the number label's text ending with Unit as TCaption
// sets it after the number: each shows its part of the line, and keeps its whole
// text for FullText; what does not fit in height gives way as it does in width,
// and a number too high for the line shows nothing, nor anything beside it. A
// caption left out whole shows with the number as the number label's tooltip. A
// hidden number label takes no room. Returns the caption's width.
int FitCaptionedNumber(QLabel *caption, QLabel *number, int room, const QString &unit = QString());
// Text elided to at most Width pixels, nothing when not even the ellipsis fits. A
// number is given up whole or kept whole, never cut in two ("#12…" for "#128"
// reads as another channel): the text is elided before it instead. The direction
// marks of the part left out stay beside the ellipsis, as Qt keeps them, so that
// an isolate cut in two is still closed; the ellipsis stands where the text is
// cut, inside the isolate.
QString ElideText(const QString &text, const QFont &font, int width, Qt::TextElideMode mode = Qt::ElideRight);
// Whether a text as elided says nothing: none of it, or the ellipsis alone
// beside direction marks.
bool SaysNothing(const QString &shown);
// A label shows its whole text elided to at most Width pixels, nothing when not
// even the ellipsis fits or the text does not fit in height, and keeps its whole
// text for FullText. Returns the width of the shown text.
int ElideLabel(QLabel *label, int width, Qt::TextElideMode mode = Qt::ElideRight);
// A label shows its whole text wrapped into its box, in lines joined by line feeds:
// at word boundaries, within a word only where the word alone is wider than the
// box. A text that needs more lines than fit ends elided on the last line that
// fits; in a box lower than one line it shows nothing. The label keeps its whole
// text for FullText.
void ElideWrappedLabel(QLabel *label);
// A text shown elided shows whole, as written, as the tooltip of the widget
// that shows it; a widget that shows all of its text has no tooltip. Every
// label fitted above follows this rule by itself.
void TipWhenCut(QWidget *w, const QString &shown, const QString &whole);
// Whether a text can turn the words beside it around: it holds a right-to-left
// letter or a direction mark outside the isolates it closes itself, or leaves
// an isolate open. A text that cannot stands in its place without an isolate.
bool TurnsWords(const QString &text);
// Lines shown one under the other, as a tooltip shows them. A tooltip lays its
// lines out as one paragraph: among others, each line that could turn words
// around is isolated, so that a direction mark in one turns none of the
// others around.
QString TipLines(const QStringList &lines);
// A box fitted above that names something that failed (a file, a picture)
// says why in its tooltip, under its whole text; without a reason the rule
// above stands.
void TipWithReason(QWidget *w, const TReason &why);
// Labels beside or under a bar or a scale give way before it: of Across pixels
// they may take what leaves the bar or scale MinThickness, which it needs to show
// its value.
int LabelRoom(int across, int minThickness);
// A button caption that shows text as typed: "&" marks no shortcut key.
QString LiteralCaption(const std::string &text);
// The colour a control's text is drawn in.
TColor TextColor(const QWidget *w);
void SetTextColor(QWidget *w, TColor c);
