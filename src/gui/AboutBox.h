#pragma once

#include <QDialog>
#include <QLabel>
#include <QUrl>

// A web address shown as a link: blue and underlined, bold under the pointer; a click asks for
// the address to be opened.
class TWebLabel : public QLabel {
    Q_OBJECT

public:
    TWebLabel(const QString& caption, const QUrl& url, const QString& hint, QWidget* parent);
    void setLink(const QString& caption, const QUrl& url, const QString& hint);
    QUrl url() const { return url_; }

Q_SIGNALS:
    void clicked(const QUrl& url);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setBold(bool bold);
    QUrl url_;
};

// The about box: the program, its version, the web site and the support mailbox. Created once and
// shown modally; a click on a link asks the window to open it.
class TAboutBox : public QDialog {
    Q_OBJECT

public:
    TAboutBox(const QString& site, QWidget* parent);
    // The web site the first link shows and opens.
    void setSite(const QString& site);

Q_SIGNALS:
    void openRequested(const QUrl& url);

protected:
    void showEvent(QShowEvent* event) override;

private:
    TWebLabel* web_;
};

// The program's picture: the desktop's icon of the program when it has one.
QPixmap ProgramIconPixmap(int size);
