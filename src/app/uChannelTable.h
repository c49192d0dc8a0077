#pragma once
// The channel table of the edit page: every channel the project's instruments
// read and every channel they write, each once and in ascending order. A click
// on a channel marks the instruments that read or write it.

#include "uGraphicTools.h"

#include <QFrame>
#include <memory>
#include <vector>

class QLabel;
class QWidget;

// One row: "#" and the channel number.
class TChannelSet : public QFrame {
    Q_OBJECT
public:
    TChannelSet(QWidget *Parent, int Channel);

    static constexpr TColor NormalColor = 0xE0E0E0;
    static constexpr TColor HoverColor = 0xFEEFE7;
    static constexpr TColor SelectedColor = 0xFBC7AA;

    int Channel;
    int Kind = 0; // 1 input, 2 output
    QLabel *ChannelLabel;

    void SetColor(TColor C);
    // What a click on the row or its label does.
    void Click();

protected:
    bool eventFilter(QObject *Watched, QEvent *E) override;
    bool event(QEvent *E) override;
};

// A list's title row.
class TChTitel : public QFrame {
public:
    TChTitel(QWidget *Parent, const QString &Text);
    void SetText(const QString &Text);

private:
    QLabel *FLabel;
};

class TChSetList {
public:
    explicit TChSetList(int Kind) : Kind(Kind) {}
    ~TChSetList() { Clear(); }

    // A row for Channel unless one exists; Parent holds the rows.
    void Add(QWidget *Parent, int Channel);
    void Clear();
    void Sort();
    // Rows one below the other from Top, with a gap of one pixel.
    void Layout(int Top);

    std::vector<TChannelSet *> Rows;
    int Kind;
};

class TChannelTable {
public:
    // Rows is the scrolled widget that holds the rows, Area the panel shown
    // and hidden.
    TChannelTable(QWidget *Rows, QWidget *Area);
    ~TChannelTable();

    void Show();
    void Hide();
    void UpdateLanguage();

    TChTitel *InTitle, *OutTitle;
    TChSetList InList{1}, OutList{2};

private:
    QWidget *FRows, *FArea;
};

extern TChannelTable *ChannelTable;
extern TChannelSet *SelectedRow;
