#include "InstrumentFixture.h"
#include "InstrumentScan.h"
#include "SaveSetHelpers.h"
#include "VisualOrder.h"
#include "uEditMode.h"
#include "uPMAnalogDisp.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <algorithm>

using AnalogDisp = InstrumentTest;

namespace {

TPMAnalogDisp *NewAnalogDisp(const std::string &source)
{
    TPMAnalogDisp *d = TPMAnalogDisp::ElemCreate();
    std::string src = source;
    d->SetSource(src);
    return d;
}

// The texts of the scale labels that are shown, left to right or bottom to top.
std::vector<std::string> VisibleMarks(const TPMAnalogDisp *d)
{
    std::vector<std::string> marks;
    for (QLabel *label : d->ScaleLabels)
        if (label->isVisibleTo(d))
            marks.push_back(label->text().toStdString());
    return marks;
}

// A left-button press and release on the scale at a fraction of its span.
void ReleaseKnobAt(TPMAnalogDisp *d, double fraction)
{
    TAnalogDisp *g = d->Graph;
    const QPointF at(g->ScaleStart + fraction * (g->ScaleEnd - g->ScaleStart), g->height() / 2.0);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent event(type, at, g->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(g, &event);
    }
}

} // namespace

TEST_F(AnalogDisp, NewDisplayDefaultsAndScaleLayout)
{
    TPMAnalogDisp *d = NewAnalogDisp("");
    EXPECT_EQ(d->ElementType, 1);
    EXPECT_EQ(d->GetTypeName(), "PMAnalogDisp");
    EXPECT_EQ(d->IOMode, IOModeInput);
    EXPECT_EQ(d->size(), QSize(200, 40));
    EXPECT_EQ(d->Frame()->BrushColor(), 0xF0F0F0u);
    EXPECT_EQ(d->OutElement->GetTypeName(), "PMAnalogOut");
    EXPECT_EQ(d->OutElement->IOMode, IOModeOutput);
    EXPECT_TRUE(d->OutElement->Attached);
    EXPECT_EQ(d->Graph->geometry(), QRect(6, 6, 188, 28));
    EXPECT_EQ(d->Graph->ScaleStart, 23);
    EXPECT_EQ(d->Graph->ScaleEnd, 164);
    EXPECT_EQ(d->ScaleLabels.size(), 5u);
    EXPECT_TRUE(VisibleMarks(d).empty());
    TPMElement::BuildRefreshList();
    EXPECT_EQ(TPMElement::RefreshList, std::vector<TPMElement *>{d});
}

// Marks are centred under their ticks; those that would crowd the one before
// are left out, while the ends of the range stay.
TEST_F(AnalogDisp, ScaleMarksReadTheRangeAndLeaveOutWhatWouldOverlap)
{
    struct TCase {
        double min, max;
        int spacing, decimal;
        bool fixed;
        int width;
        std::vector<std::string> marks;
    };
    const TCase cases[] = {
        {0, 100, 4, 2, false, 200, {"0", "25", "50", "75", "100"}},
        {0, 100, 4, 2, true, 300, {"0.00", "25.00", "50.00", "75.00", "100.00"}},
        {-1, 1, 4, 1, false, 200, {"-1", "-0.5", "0", "0.5", "1"}},
        {0, 1, 3, 2, false, 300, {"0", "0.33", "0.66", "1"}},
        {0, 100, 4, 2, false, 60, {"0", "100"}},
        {0, 100, 0, 2, false, 200, {"0"}},
        // Each mark from the range, not the last plus the step: no drift to -1.38E-16 and 0.09.
        {-1, 1, 20, 2, false, 1500, {"-1", "-0.9", "-0.8", "-0.7", "-0.6", "-0.5", "-0.4", "-0.3", "-0.2", "-0.1",
                                     "0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(std::to_string(c.spacing) + " " + std::to_string(c.width) + (c.fixed ? " fixed" : ""));
        TPMAnalogDisp *d = NewAnalogDisp("");
        double min = c.min, max = c.max;
        int spacing = c.spacing, decimal = c.decimal, width = c.width;
        bool fixed = c.fixed, on = true;
        d->SetMinScale(min);
        d->SetMaxScale(max);
        d->SetSpacing(spacing);
        d->SetDecimal(decimal);
        d->SetFixedDecimal(fixed);
        d->SetSizeX(width);
        d->SetScaleLabeling(on);
        EXPECT_EQ(VisibleMarks(d), c.marks);
        // The first and the last mark stand centred under the end ticks, in the row
        // under the scale, unless that would run them into the frame.
        QLabel *first = d->ScaleLabels.front(), *last = d->ScaleLabels.back();
        auto centred = [d](const QLabel *label, int tick) {
            return std::clamp(6 + tick - label->width() / 2, 6, d->width() - 6 - label->width());
        };
        EXPECT_EQ(first->x(), centred(first, d->Graph->ScaleStart));
        EXPECT_EQ(first->y(), d->Graph->y() + d->Graph->height());
        if (c.marks.size() > 1) {
            EXPECT_EQ(last->x(), centred(last, d->Graph->ScaleEnd));
        }
        delete d;
    }
}

// A scale label never runs into the frame, where its number would read as another
// ("20" and half a "0" for 200): the end labels move inward, a label that then
// crowds another gives way, and a number wider than the frame leaves room for
// shows the overflow mark. Upright scales keep their labels between the scale's ends.
// The labels give way before the scale does: a row under a level scale shows only
// where the scale keeps its room beside it, and never over the frame below.
TEST_F(AnalogDisp, ScaleLabelsStayWholeInsideTheFrame)
{
    struct TCase {
        bool upright;
        int width, height, points;
        double min, max;
        bool caption; // the number's caption line above the scale
        std::vector<std::string> marks; // shown, left to right or bottom to top
    };
    const TCase cases[] = {
        {false, 110, 60, 16, 0, 200, false, {"0", "200"}},
        {false, 200, 60, 16, 0, 200, false, {"0", "50", "200"}},
        {false, 90, 40, 9, -1000, 1000, false, {"-1000", "1000"}},
        {false, 120, 60, 16, -100000000, 0, false, {"###", "0"}},
        {false, 30, 60, 16, 0, 200, false, {"0"}},
        {false, 200, 40, 16, 0, 200, false, {}},
        {false, 60, 40, 9, 0, 100, false, {"0", "100"}},
        {false, 60, 40, 9, 0, 100, true, {}},
        {true, 90, 60, 16, 0, 200, false, {"0"}},
        {true, 90, 70, 16, 0, 200, false, {"0", "200"}},
        {true, 90, 200, 16, 0, 200, false, {"0", "50", "100", "150", "200"}},
        {true, 50, 200, 16, 0, 200, false, {"0", "#", "#", "#", "#"}},
        {true, 60, 40, 9, 0, 100, true, {}},
    };
    for (const TCase &c : cases) {
        const std::string where = std::string(c.upright ? "upright " : "") + std::to_string(c.width) + "x" +
                                  std::to_string(c.height) + ", " + std::to_string(c.points) + " pt, " +
                                  std::to_string(int(c.max)) + (c.caption ? ", caption" : "");
        TPMAnalogDisp *d = NewAnalogDisp("");
        TFont font;
        d->GetFont(font);
        font.Font.setPointSize(c.points);
        font.Font.setBold(true);
        d->SetFont(font);
        SetScale(d, c.upright, c.min, c.max);
        bool on = true, caption = c.caption;
        d->SetScaleLabeling(on);
        d->SetShowNumeric(caption);
        d->resize(c.width, c.height);
        EXPECT_EQ(VisibleMarks(d), c.marks) << where;

        const int f = d->FrameWidth();
        const QRect inside(f, f, d->width() - 2 * f, d->height() - 2 * f);
        // The scale keeps its room across, as far as the instrument has it.
        const int across = c.upright ? inside.width() : d->height() - f - d->Graph->y();
        EXPECT_GE(c.upright ? d->Graph->width() : d->Graph->height(),
                  std::min(across, TPMAnalogDisp::MinScaleThickness))
            << where;
        std::vector<QRect> placed;
        for (QLabel *label : d->ScaleLabels) {
            if (!label->isVisibleTo(d))
                continue;
            const QRect r = label->geometry();
            EXPECT_TRUE(inside.contains(r)) << where << ": \"" << label->text().toStdString() << "\" at "
                                            << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
            EXPECT_EQ(r.width(), GetTextWidth(label->text(), label->font())) << where;
            if (c.upright) {
                EXPECT_GE(r.top(), d->Graph->y()) << where;
                EXPECT_LE(r.bottom(), d->Graph->geometry().bottom()) << where;
            }
            for (const QRect &other : placed)
                EXPECT_FALSE(r.intersects(other)) << where << ": \"" << label->text().toStdString() << "\"";
            placed.push_back(r);
        }
        // As painted: nothing over the frame below the scale.
        EXPECT_EQ(InkIn(Painted(d), QRect(0, d->height() - f, d->width(), f)), 0) << where;
        delete d;
    }
}

TEST_F(AnalogDisp, NeedleFollowsTheReceivedValue)
{
    struct TCase {
        std::string frame;
        int pixel;
    };
    // Scale 0..100 from x = 23 to 164 of the scale control.
    const TCase cases[] = {
        {"#3F25;", 58}, {"#3F150;", 164}, {"#3F-7;", 23}, {"#3F50;", 93}, {"#3SText;", 23},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.frame);
        TPMAnalogDisp *d = NewAnalogDisp("#3");
        CompileAll();
        Receive(c.frame);
        d->Refresh();
        EXPECT_EQ(d->Graph->NeedlePixel(), c.pixel);
        delete d;
    }
}

TEST_F(AnalogDisp, CaptionLinesAndNumberTexts)
{
    TPMAnalogDisp *d = NewAnalogDisp("#3");
    std::string name = "Druck", unit = "bar";
    bool on = true;
    d->SetDenom(name);
    d->SetUnit(unit);
    d->SetShowName(on);
    d->SetShowUnit(on);
    d->SetShowSource(on);
    EXPECT_EQ(d->NameLabel->text(), Iso("Druck") + " in " + Iso("bar") + "=" + Iso("#3"));
    EXPECT_TRUE(d->NameLabel->isVisibleTo(d));
    EXPECT_FALSE(d->OutNameLabel->isVisibleTo(d));

    // With numbers shown the unit follows the number, cut to two decimals.
    unit = "°C";
    int decimal = 2;
    d->SetUnit(unit);
    d->SetDecimal(decimal);
    d->SetFixedDecimal(on);
    d->SetShowNumeric(on);
    d->StoreValue(23.456);
    d->Refresh();
    EXPECT_EQ(d->ValueLabel->text(), "23.45" + Iso("°C"));
    EXPECT_EQ(d->NameLabel->text(), Iso("Druck") + "=" + Iso("#3") + "=");

    // The output line of a slider.
    int mode = TAnalogDisp::ModeInOut;
    std::string outName = "Soll", outSource = "#5";
    d->SetMode(mode);
    d->SetOutDenom(outName);
    d->SetOutSource(outSource);
    d->SetShowOutName(on);
    d->SetShowOutSource(on);
    EXPECT_EQ(d->OutNameLabel->text(), Iso("Soll") + "->" + Iso("#5") + "=");
    EXPECT_TRUE(d->OutValueLabel->isVisibleTo(d));
    EXPECT_EQ(d->OutNameLabel->y(), d->NameLabel->y() + d->NameLabel->height());
}

// On both caption lines a name too long gives way to the number, and a number
// that does not fit shows the overflow mark, never a part of itself.
TEST_F(AnalogDisp, ANameGivesWayToItsNumberWhichIsNeverCut)
{
    TPMAnalogDisp *d = TPMAnalogDisp::ElemCreate();
    int mode = TAnalogDisp::ModeInOut;
    std::string name = "Formula", outName = "Sollwert";
    bool on = true;
    d->SetMode(mode);
    d->SetDenom(name);
    d->SetOutDenom(outName);
    d->SetShowName(on);
    d->SetShowOutName(on);
    d->SetShowNumeric(on);
    TFont font{d->NameLabel->font(), 0};
    font.Font.setPointSize(16);
    font.Font.setBold(true);
    d->SetFont(font);
    d->StoreValue(173.72);
    d->Refresh();
    d->ShowKnobValue(54.42);
    const int number = GetTextWidth("173.72", d->ValueLabel->font()), edges = 2 * 6 + 10;
    for (int width : {400, edges + number + GetTextWidth("Formula=", font.Font) - 1, edges + number - 1}) {
        d->resize(width, d->height());
        const bool fits = width - edges >= number;
        ExpectCaptionLine(d->NameLabel, d->ValueLabel, Iso("Formula") + "=", "173.72", fits);
        ExpectCaptionLine(d->OutNameLabel, d->OutValueLabel, Iso("Sollwert") + "=", "54.42", true);
    }
}

// A caption line too high for the instrument, in a large font, gives way whole to
// the scale, rather than standing on the frame below ("#" at 60 pixels) or losing
// its foot; the scale's tooltip has it whole, as it has a line whose name gives
// way whole in width. Where the instrument grows to hold it, it shows again.
TEST_F(AnalogDisp, ACaptionTooHighForTheInstrumentGivesWayWhole)
{
    QFont large;
    large.setPointSize(24);
    const int f = 6, holds = 2 * f + 3 + GetTextHeight(large); // the caption inside the frame
    struct TCase {
        int width, height;
        bool caption, name; // the line shows, and the name in it, which at 60 pixels gives way whole
    };
    const TCase cases[] = {{60, 40, false, false},    {200, 40, false, false}, {200, holds - 1, false, false},
                           {200, holds, true, true}, {60, holds, true, false}};
    for (const TCase &c : cases) {
        const std::string where = std::to_string(c.width) + " x " + std::to_string(c.height);
        TPMAnalogDisp *d = NewAnalogDisp("#128");
        ShowNameChannelAndUnit(d);
        bool on = true;
        d->SetShowNumeric(on);
        TFont font{d->NameLabel->font(), 0};
        font.Font.setPointSize(24);
        d->SetFont(font);
        d->resize(c.width, c.height);
        ASSERT_EQ(d->NameLabel->height(), holds - 2 * f - 3) << "the caption line is not as high as expected";
        EXPECT_EQ(d->NameLabel->isVisibleTo(d), c.caption) << where;
        EXPECT_EQ(d->ValueLabel->isVisibleTo(d), c.caption) << where;
        EXPECT_EQ(d->Graph->y(), c.caption ? f + d->NameLabel->height() + 5 : f) << where;
        if (c.caption) {
            EXPECT_EQ(d->NameLabel->text().isEmpty(), !c.name) << where;
        }
        EXPECT_EQ(d->Graph->toolTip(), c.name ? QString() : Iso("Pumpe") + "=" + Iso("#128") + "=0" + Iso("n³/h"))
            << where;
        ExpectTextsWholeInHeight(d, where);
        delete d;
    }
}

// The slider sends once, on release, the number text of its value with the
// settings' separator.
TEST_F(AnalogDisp, ReleasedSliderSendsItsValue)
{
    struct TCase {
        double max;
        int decimal;
        char sep;
        double at;
        bool connected;
        std::vector<std::string> frames;
        TColor anim;
        double stored;
    };
    const TCase cases[] = {
        {100, 2, '.', 0.537, true, {"#5F55;"}, Sent, 55},
        {100, 2, '.', 0.537, false, {}, NotSent, 55},
        {1, 2, ',', 0.55, true, {"#5F0,55;"}, Sent, 0.55},
        {1, 1, '.', 0.55, true, {"#5F0.5;"}, Sent, 0.55},
        {100, 2, '.', 1.4, true, {"#5F100;"}, Sent, 100},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(std::to_string(c.at) + " " + c.sep);
        TSettingsSepGuard sep(c.sep);
        TPMAnalogDisp *d = NewAnalogDisp("");
        int mode = TAnalogDisp::ModeOut, decimal = c.decimal;
        double max = c.max;
        std::string out = "#5";
        d->SetMode(mode);
        d->SetMaxScale(max);
        d->SetDecimal(decimal);
        d->SetOutSource(out);
        CompileAll();
        TFakePort *port = c.connected ? Connect() : nullptr;
        ReleaseKnobAt(d, c.at);
        if (port) {
            EXPECT_EQ(DrainedFrames(port, c.frames.size()), c.frames);
        }
        EXPECT_EQ(AnimColors(d), std::vector<TColor>{c.anim});
        EXPECT_DOUBLE_EQ(d->OutElement->GetValue(), c.stored);
        EndRun();
        delete d;
    }
}

TEST_F(AnalogDisp, CaptionsAndOrientationResizeAroundTheScale)
{
    TPMAnalogDisp *d = NewAnalogDisp("");
    bool on = true;
    d->SetShowNumeric(on);
    EXPECT_EQ(d->size(), QSize(200, 40 + GetTextHeight(d->NameLabel->font()) + 5));
    EXPECT_EQ(d->Graph->size(), QSize(188, 28));

    // A scale too thin to keep its room beside the label row still gets the row:
    // the instrument grows by it.
    TPMAnalogDisp *thin = NewAnalogDisp("");
    int height = 32;
    thin->SetSizeY(height);
    ASSERT_EQ(thin->Graph->height(), 20);
    thin->SetScaleLabeling(on);
    EXPECT_EQ(VisibleMarks(thin), (std::vector<std::string>{"0", "25", "50", "75", "100"}));
    EXPECT_EQ(thin->Graph->size(), QSize(188, 20));
    EXPECT_EQ(thin->height(), 32 + GetTextHeight(thin->ScaleLabels[0]->font()));

    TPMAnalogDisp *v = NewAnalogDisp("");
    int vertical = 1;
    v->SetOrientation(vertical);
    EXPECT_EQ(v->size(), QSize(40, 200));
    EXPECT_EQ(v->Graph->size(), QSize(28, 188));
    EXPECT_EQ(v->Graph->ScaleStart, 23);
    EXPECT_EQ(v->Graph->ScaleEnd, 164);
}

TEST_F(AnalogDisp, SaveSetKeepsEveryValue)
{
    TPMElement::BuildAllLoadSets();
    TPMAnalogDisp *d = NewAnalogDisp("#3*2");
    EXPECT_EQ(SavedText(d).substr(0, 13), "PMANALOGDISP\n");
    EXPECT_EQ(SavedKeys(d),
              (std::vector<std::string>{"disabled", "denom", "outDenom", "source", "outSource", "unit", "showName",
                                        "showOutName", "showSource", "showOutSource", "showUnit", "mode",
                                        "orientation", "showNumeric", "scaleLabeling", "position", "size",
                                        "decimal", "fixedDecimal", "minScale", "maxScale", "spacing",
                                        "subspacing", "thickness", "subThickness", "slideSpacing", "font",
                                        "bckGndColor", "scaleBckGndColor", "needleColor", "scaleColor",
                                        "frameColor", "framewidth", "showAnim"}));
    std::string name = "Druck", outName = "Soll", out = "#5", unit = "bar";
    bool on = true, off = false;
    int mode = 2, vertical = 1, decimal = 30, spacing = 5, subspacing = 2, steps = 50;
    double min = -10, max = 10.5, thick = 4, subThick = 1;
    TColor back = 0x123456, scaleBack = 0x00FFFF, needle = 0x00FF00, scale = 0x808080;
    d->SetDenom(name);
    d->SetOutDenom(outName);
    d->SetOutSource(out);
    d->SetUnit(unit);
    for (auto set : {&TPMAnalogDisp::SetShowName, &TPMAnalogDisp::SetShowOutSource, &TPMAnalogDisp::SetShowNumeric,
                     &TPMAnalogDisp::SetScaleLabeling, &TPMAnalogDisp::SetFixedDecimal})
        (d->*set)(on);
    d->SetMode(mode);
    d->SetOrientation(vertical);
    d->SetDecimal(decimal);
    EXPECT_EQ(decimal, 20);
    d->SetMinScale(min);
    d->SetMaxScale(max);
    d->SetSpacing(spacing);
    d->SetSubspacing(subspacing);
    d->SetThickness(thick);
    d->SetSubThickness(subThick);
    d->SetSlideSteps(steps);
    d->SetShowAnim(off);
    d->SetBckGndColor(back);
    d->SetScaleBckGndColor(scaleBack);
    d->SetNeedleColor(needle);
    d->SetScaleColor(scale);
    TFont font;
    d->GetFont(font);
    font.Font.setPointSize(14);
    d->SetFont(font);
    EXPECT_EQ(d->ScaleLabels.back()->font().pointSize(), 14);
    ExpectCopiesKeepEverySavedValue(d);
    auto *loaded = static_cast<TPMAnalogDisp *>(LoadedCopy(d));
    EXPECT_EQ(loaded->size(), d->size());
    EXPECT_EQ(loaded->Graph->size(), d->Graph->size());
    EXPECT_TRUE(loaded->Graph->Vertical);
    EXPECT_EQ(loaded->ScaleLabels.size(), 6u);

    decimal = -1;
    d->SetDecimal(decimal);
    EXPECT_EQ(decimal, 0);
}

// The output's name and channel show in the output caption line; the edit page's
// picture of the instrument follows when it is next painted.
TEST_F(AnalogDisp, EditPictureFollowsTheOutputCaption)
{
    TEditPanel::InitEditMode(RunSheet.get());
    TSheet::SwitchToEditMode();
    TPMAnalogDisp *d = NewAnalogDisp("");
    int mode = TAnalogDisp::ModeOut;
    bool on = true;
    d->SetMode(mode);
    d->SetShowOutName(on);
    d->SetShowOutSource(on);
    TEditComp *proxy = TEditComp::For(d);
    ASSERT_NE(proxy, nullptr);
    std::string name = "Soll", out = "#5";
    d->SetOutDenom(name);
    EXPECT_EQ(d->OutNameLabel->text(), Iso("Soll") + "->");
    EXPECT_EQ(Painted(proxy), Painted(d));
    d->SetOutSource(out);
    EXPECT_EQ(d->OutNameLabel->text(), Iso("Soll") + "->" + Iso("#5"));
    EXPECT_EQ(Painted(proxy), Painted(d));
    TEditPanel::DoneEditMode();
}
