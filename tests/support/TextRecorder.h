#pragma once
// A paint device that keeps the texts painted on it, each with the box its
// glyphs take and the clip it was painted under, and the lines, and draws
// nothing else: what a widget shows as text, read without looking at pixels.

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QTextItem>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

class TTextRecorder : public QPaintDevice {
public:
    struct TText {
        QString Text;
        QRectF Box;  // in the device's pixels
        QRectF Clip; // what of the device the text may show in
        QRectF Ink;  // what its glyphs cover, in the device's pixels
        bool Turned = false; // runs up or down the device, as a Y axis title
    };

    explicit TTextRecorder(QSize size) : FSize(size), FEngine(*this) {}
    QPaintEngine *paintEngine() const override { return &FEngine; }
    std::vector<TText> Texts;
    std::vector<QLineF> Lines; // in the device's pixels

    // The texts a widget and its visible children paint.
    static std::vector<TText> PaintedBy(QWidget *w)
    {
        TTextRecorder device(w->size());
        QPainter p(&device);
        w->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
        p.end();
        return device.Texts;
    }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        constexpr int Dpi = 96; // the offscreen screen's, which the widgets measure their texts with
        switch (m) {
        case PdmWidth: return FSize.width();
        case PdmHeight: return FSize.height();
        case PdmWidthMM: return FSize.width() * 254 / (10 * Dpi);
        case PdmHeightMM: return FSize.height() * 254 / (10 * Dpi);
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return Dpi;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    class TEngine : public QPaintEngine {
    public:
        explicit TEngine(TTextRecorder &owner) : QPaintEngine(AllFeatures), FOwner(owner) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        Type type() const override { return User; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath &) override {}
        void drawLines(const QLineF *lines, int n) override
        {
            for (int i = 0; i < n; ++i)
                FOwner.Lines.push_back(painter()->deviceTransform().map(lines[i]));
        }
        void drawTextItem(const QPointF &at, const QTextItem &item) override
        {
            // Qt paints the parts of a text that direction marks set apart one
            // by one, the marks too; a mark alone draws nothing.
            const QString text = item.text();
            if (!text.isEmpty() &&
                std::all_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Format; }))
                return;
            const QFontMetricsF fm(item.font());
            const QRectF box(at.x(), at.y() - fm.ascent(), fm.horizontalAdvance(item.text()), fm.height());
            const QTransform &toDevice = painter()->deviceTransform();
            QRectF clip(QPointF(0, 0), QSizeF(FOwner.FSize));
            if (!systemClip().isEmpty())
                clip &= QRectF(systemClip().boundingRect());
            if (painter()->hasClipping())
                clip &= toDevice.mapRect(painter()->clipBoundingRect());
            const QRectF ink = fm.tightBoundingRect(item.text()).translated(at);
            const bool turned = std::abs(toDevice.m12()) > std::abs(toDevice.m11());
            FOwner.Texts.push_back({item.text(), toDevice.mapRect(box), clip, toDevice.mapRect(ink), turned});
        }

    private:
        TTextRecorder &FOwner;
    };

    QSize FSize;
    mutable TEngine FEngine;
};
