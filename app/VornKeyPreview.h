#pragma once
// A window's key preview and key handlers. With KeyPreview on, a key meant for any control of the
// window passes the window first:
//   1. OnKeyDown(window, key, modifiers): the window may act on the key (F3, Esc) and consume it by
//      setting it to 0; the control then never sees it;
//   2. the focused control receives the key (its own handling of Enter, for instance, runs here);
//   3. OnKeyPress(window, character): for keys that type a character, Enter as '\r', once the
//      control is done with the key, so that moving the focus on Enter comes after the control's
//      own handling. Consuming the character here changes nothing any more.
// A handler that fails (or a control's handling of the key that fails) is reported and ends the key.
// Any top-level widget can have one; Of() creates it, as a child of the window, on first use.

#include <QChar>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class TVornKeyPreview : public QObject {
    Q_OBJECT
public:
    using TKeyEvent = std::function<void(QWidget* Sender, int& Key, Qt::KeyboardModifiers Shift)>;
    using TKeyPressEvent = std::function<void(QWidget* Sender, QChar& Key)>;

    // The key preview of Form's window.
    static TVornKeyPreview* Of(QWidget* Form);

    QWidget* Form() const { return fForm; }
    bool KeyPreview() const { return fKeyPreview; }
    void SetKeyPreview(bool Value) { fKeyPreview = Value; }
    const TKeyEvent& OnKeyDown() const { return fOnKeyDown; }
    void SetOnKeyDown(TKeyEvent Value) { fOnKeyDown = std::move(Value); }
    const TKeyPressEvent& OnKeyPress() const { return fOnKeyPress; }
    void SetOnKeyPress(TKeyPressEvent Value) { fOnKeyPress = std::move(Value); }

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    explicit TVornKeyPreview(QWidget* Form);

    QWidget* fForm;
    bool fKeyPreview = false;
    TKeyEvent fOnKeyDown;
    TKeyPressEvent fOnKeyPress;
    const QEvent* fEntregando = nullptr; // the key being handed to the control (step 2)
};
