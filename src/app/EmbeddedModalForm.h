#pragma once
// Dialogs shown inside the main window: a full-window overlay shows a faded snapshot
// of the window and the dialog centred on it, framed, with an optional title bar and
// an optional bar of OK and close buttons. A modal show waits in a nested event loop
// that lets only input for the dialog through.

#include <QImage>
#include <QPointer>
#include <QWidget>

class QEventLoop;
class QLabel;
class QPushButton;
class QScrollArea;
class TEmbeddedModalFormItem;

class TEmbeddedModalFormManager : public QWidget
{
    Q_OBJECT
public:
    explicit TEmbeddedModalFormManager(QWidget *owner);
    ~TEmbeddedModalFormManager() override;

    TEmbeddedModalFormItem *CurrentItem = nullptr;
    bool Done = true;
    bool ModalResultOK = false;

    bool ShowModal(TEmbeddedModalFormItem *item);
    void Show(TEmbeddedModalFormItem *item);
    bool WaitForClose();
    void Close();
    // Ends a wait as cancelled; also called when the program shuts down.
    void FormCloseQuery();
    bool Waiting() const { return !Done; }

    // The fade of the snapshot: halves the contrast, takes a little colour away and
    // lightens towards white.
    static QImage Fade(const QImage &snapshot);

    QScrollArea *HostBox() const { return FHost; }
    QPushButton *OKButton() const { return FOK; }
    QPushButton *CloseButton() const { return FClose; }
    QWidget *TitleBar() const { return FTitleBar; }
    QWidget *ButtonBar() const { return FButtonBar; }
    QWidget *Frame() const { return FFrame; }
    QWidget *Image() const { return FImage; }
    QLabel *TitleLabel() const { return FTitle; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void TakeSnapshot();
    void Layout();
    void SetCaptions();
    void EndWait(bool ok);

    QWidget *FImage;
    QScrollArea *FHost;
    QWidget *FFrame;
    QWidget *FButtonBar;
    QPushButton *FOK, *FClose;
    QWidget *FTitleBar;
    QLabel *FTitle;
    QEventLoop *FLoop = nullptr;
    QPointer<QWidget> FFocusBefore;
};

// One dialog wrapped for the manager. The form is created by the caller first.
class TEmbeddedModalFormItem
{
public:
    TEmbeddedModalFormItem(TEmbeddedModalFormManager *manager, QWidget *form);
    // The manager forgets an item that goes before it, so its event filter never
    // reads the item while the window's widgets are taken down.
    ~TEmbeddedModalFormItem();
    TEmbeddedModalFormItem(const TEmbeddedModalFormItem &) = delete;
    TEmbeddedModalFormItem &operator=(const TEmbeddedModalFormItem &) = delete;

    QWidget *Form = nullptr;
    QPointer<TEmbeddedModalFormManager> Manager;
    bool ShowOK = true, ShowClose = false, ShowTitle = false;
    QString OKCaption = QStringLiteral("OK");
    QString CloseCaption = QStringLiteral("Close");
    QString Title;
    QSize DesignSize; // the form's client size when it was wrapped

    bool ShowModal();
    void Show();
    void Close();
};
