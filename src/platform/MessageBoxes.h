#pragma once

#include <QString>

#include <functional>

class QWidget;

enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageButtons { Ok, OkCancel, YesNo };
enum class MessageAnswer { Ok, Cancel, Yes, No };

struct MessageRequest
{
    QString text;
    QString caption;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
};

// The one seam through which every window shows its modal boxes. Tests install a
// handler that records each request and answers it.
class MessageBoxes
{
public:
    using Handler = std::function<MessageAnswer(QWidget *parent, const MessageRequest &request)>;

    static MessageAnswer show(QWidget *parent, const QString &text, const QString &caption,
                              MessageIcon icon, MessageButtons buttons = MessageButtons::Ok);
    // The default error box for errors that no handler caught: the error's text,
    // the application title as caption, an error icon.
    static void showError(QWidget *parent, const QString &text);

    // An empty handler restores the real boxes.
    static void setHandler(Handler handler);
    // The installed handler (empty while the real boxes are shown).
    static Handler handler();
};
