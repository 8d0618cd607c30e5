// Internet mode's windows: the switch, the internet log window and the notification window.
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <QString>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/numeric.h"
#include "engine/random.h"
#include "engine/teleporters.h"
#include "net/ftp_transport.h"
#include "net/internet_exchange.h"
#include "net/internet_windows.h"
#include "ui/main/main_window.h"
#include "ui/main/program.h"
#include "ui/main/text_codec.h"
#include "ui/main/windows.h"

namespace fs = std::filesystem;

namespace ostrel {

namespace {

constexpr int kTwipsPerPixel = 15;
constexpr const char* kLogCaption = "Internet Log window";

// The log keeps CR LF line ends; the box takes plain line breaks.
QString Display(const std::string& text) {
    QString s = FromFileText(text);
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}

// LogForm: the whole log in one rich text box, the newest line in view.
class LogForm : public QWidget {
  public:
    explicit LogForm(const std::string& log) : log_(log) {
        setObjectName("LogForm");
        setWindowTitle(kLogCaption);
        setAttribute(Qt::WA_DeleteOnClose); // the close box unloads it; the text stays with the area
        box_ = new QTextEdit(this);
        box_->setObjectName("TextBox");
        box_->setGeometry(0, 0, 6360 / kTwipsPerPixel, 3075 / kTwipsPerPixel);
        move(555 / kTwipsPerPixel, 420 / kTwipsPerPixel);
        resize(6465 / kTwipsPerPixel, 3225 / kTwipsPerPixel);
    }
    void Refresh() {
        box_->setPlainText(Display(log_));
        QTextCursor c = box_->textCursor();
        c.movePosition(QTextCursor::End);
        box_->setTextCursor(c);
    }
    // The newest line: a shown window gets it at the end of its text; a hidden one reads the
    // whole log when it is shown, so a long log is not rewritten for every line.
    void Append(const std::string& line) {
        if (!isVisible()) return;
        QTextCursor c = box_->textCursor();
        c.movePosition(QTextCursor::End);
        c.insertText(Display(line));
        box_->setTextCursor(c);
    }

  protected:
    void showEvent(QShowEvent* e) override {
        QWidget::showEvent(e);
        Refresh();
    }
    void changeEvent(QEvent* e) override {
        QWidget::changeEvent(e);
        if (e->type() == QEvent::ActivationChange && isActiveWindow()) Refresh();
    }
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        const int w = e->size().width() * kTwipsPerPixel, h = e->size().height() * kTwipsPerPixel;
        // Too small a window leaves the box's size as it was in that direction.
        if (w > 240) box_->resize((w - 240) / kTwipsPerPixel, box_->height());
        if (h > 520) box_->resize(box_->width(), (h - 520) / kTwipsPerPixel);
    }

  private:
    const std::string& log_;
    QTextEdit* box_;
};

// NetEvent: the internet notification window. Nothing in this program shows it yet; the
// menus hide it and stop its timer before they open the settings dialog.
class NetEventForm : public QWidget {
  public:
    NetEventForm() {
        setObjectName("NetEvent");
        setWindowTitle("Internet");
        timer1_.setObjectName("Timer1");
        timer1_.setParent(this);
        timer1_.setInterval(1000);
    }
    QTimer& timer1() { return timer1_; }

  private:
    QTimer timer1_;
};

class NetArea : public WindowArea, public InternetWindows {
  public:
    explicit NetArea(Program& p) : p_(p) { p_.world().NetWindows = this; }
    ~NetArea() override {
        if (p_.world().NetWindows == this) p_.world().NetWindows = nullptr;
        delete logForm_.data();
        delete modeLabel_.data();
        delete netEvent_.data();
    }

    // --- InternetWindows
    bool LogVisible() override { return logForm_ && logForm_->isVisible(); }
    void SetLogCaption(const std::string& caption) override {
        if (logForm_) logForm_->setWindowTitle(FromFileText(caption));
    }
    void ShowStatusPicture(NetPicture picture) override { SetInternetButtonPicture(p_, picture); }

    LogForm& Log() {
        if (!logForm_) logForm_ = new LogForm(log_);
        return *logForm_;
    }
    void UnloadLog() {
        if (!logForm_) return;
        // Nothing inside the log window calls the switch, so it can go at once.
        delete logForm_.data();
    }
    void AddLog(const std::string& text) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        const std::string line = InternetLogLine(local, text);
        log_ += line;
        Log().Append(line);
    }

    QLabel& ModeLabel() {
        if (!modeLabel_) {
            // The simulation window's notice, drawn over the field.
            modeLabel_ = new QLabel("Internet Mode", p_.window().centralWidget());
            modeLabel_->setObjectName("InternetMode");
            QFont f = modeLabel_->font();
            f.setPointSize(24);
            f.setBold(true);
            modeLabel_->setFont(f);
            modeLabel_->setStyleSheet("color: blue; background: transparent;");
            modeLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
            modeLabel_->adjustSize();
            modeLabel_->move(8, 8);
            modeLabel_->hide();
        }
        return *modeLabel_;
    }
    NetEventForm& NetEvent() {
        if (!netEvent_) netEvent_ = new NetEventForm();
        return *netEvent_;
    }

    void Switch();

    bool menuChecked = false;

  private:
    bool SwitchOn();
    void SwitchOff();
    // The transfer folders exist and take a file; false (with the user told) when not.
    bool TransferFoldersReady();
    void SetMark(bool checked) {
        menuChecked = checked;
        SetInternetMenuChecked(p_, checked);
    }

    Program& p_;
    std::string log_;
    QPointer<LogForm> logForm_;
    QPointer<QLabel> modeLabel_;
    QPointer<NetEventForm> netEvent_;
    // True while the switch runs: it waits for the server when switching off.
    bool handling = false;
};

NetArea& Area(Program& p) {
    return p.Area<NetArea>(AreaId::Net);
}

bool NetArea::TransferFoldersReady() {
    World& w = p_.world();
    // Missing folders are made (with "Transfers" itself), then a file must go in and out.
    std::error_code ec;
    fs::create_directories(TransferInFolder(w), ec);
    fs::create_directories(TransferOutFolder(w), ec);
    const std::string foo = TransferFolder(w) + "foo";
    bool ok = false;
    {
        std::ofstream probe(foo);
        ok = bool(probe);
    }
    ok = ok && fs::remove(foo, ec) && fs::is_directory(TransferInFolder(w), ec) &&
         fs::is_directory(TransferOutFolder(w), ec);
    if (!ok)
        p_.prompter().Ask("The transfer folders " + TransferFolder(w) +
                              " could not be made.  Internet mode stays off.",
                          Buttons::Ok, "", MessageIcon::None);
    return ok;
}

bool NetArea::SwitchOn() {
    World& w = p_.world();
    bool madeNickname = false;
    if (w.NetNickname.empty()) {
        w.NetNickname = "Newbie " + std::to_string(long(RandomInRange(w.rng, 1, 10000)));
        madeNickname = true;
    }
    // Organisms left in the outbox from an earlier time in internet mode go at the next exchange.
    if (!TransferFoldersReady()) return false;
    const int t = NewTeleporter(w, false, false, float(w.A().FieldHeight) / 200.0f, true);
    if (t < 1) {
        p_.prompter().Ask(
            "Internet mode needs a free teleporter and all ten are in use.  Delete one and try again.",
            Buttons::Ok, "", MessageIcon::None);
        return false;
    }
    Teleporter& tp = w.TeleporterTable[t];
    tp.driftX = kTrue;
    tp.driftY = kTrue;
    tp.vel = VecMake(0, 0);
    tp.inbound = kFalse;
    tp.outbound = kFalse;
    tp.intrasim = kFalse;
    tp.internet = kTrue;
    tp.teleportVeggies = kTrue;
    tp.teleportCorpses = kFalse;
    tp.teleportHeterotrophs = kTrue;
    tp.respectShapes = kFalse;
    tp.pollCycles = 200;
    tp.rudePerPoll = 10;
    tp.pollCountdown = 200;
    tp.netAccepting = kTrue;

    SetInternetButtonPicture(p_, NetPicture::ServerGood);
    SetInternetButtonValue(p_, true);
    if (!madeNickname) {
        ShowInternetLog(p_);
        NewGraph(p_, 12, "Internet Populations");
    }
    ModeLabel().show();
    ModeLabel().raise();
    w.NetModeOn = kTrue;
    p_.window().setWindowTitle(p_.window().windowTitle() + Program::kInternetSuffix);
    SetInternetGraphEntriesEnabled(p_, true);
    return true;
}

void NetArea::SwitchOff() {
    World& w = p_.world();
    w.NetModeOn = kFalse;
    SetInternetButtonValue(p_, false);
    SetInternetGraphEntriesEnabled(p_, false);
    CloseGraph(p_, 12);
    CloseGraph(p_, 13);
    UnloadLog();
    for (int k = 1; k <= kMaxTeleporters; ++k) {
        if (k <= w.TeleporterCount && w.TeleporterTable[k].internet && w.TeleporterTable[k].inuse) {
            DeleteTeleporter(w, k);
            --k; // the later teleporters moved down into this slot
        }
    }
    if (modeLabel_) modeLabel_->hide();
    QString caption = p_.window().windowTitle();
    if (caption.endsWith(Program::kInternetSuffix)) {
        caption.chop(int(std::char_traits<char>::length(Program::kInternetSuffix)));
        p_.window().setWindowTitle(caption);
    }
    // The others stop counting this simulation only once its report is off the server, so the
    // delete is waited for although internet mode is already off.
    FtpLeaveServer(w);
}

void NetArea::Switch() {
    // Switching off waits for the server; a click meanwhile does not switch again halfway.
    if (handling) return;
    handling = true;
    SetMark(!menuChecked);
    if (menuChecked) {
        // A refused switch-on leaves the mark as it was, so that the next click tries again.
        if (!SwitchOn()) SetMark(false);
    } else {
        SwitchOff();
    }
    handling = false;
}

} // namespace

void InternetModeSwitch(Program& p) {
    Area(p).Switch();
}

bool InternetModeChecked(Program& p) {
    return p.HasArea(AreaId::Net) && Area(p).menuChecked;
}

void ShowInternetLog(Program& p) {
    LogForm& f = Area(p).Log();
    f.show();
    f.raise();
    f.Refresh();
}

void AddInternetLog(Program& p, const std::string& text) {
    Area(p).AddLog(text);
}

void HideNotificationWindow(Program& p) {
    NetEventForm& n = Area(p).NetEvent();
    n.timer1().stop();
    n.hide();
}

void InternetBackPressure(Program& p) {
    SetInternetButtonPicture(p, NetPicture::BackPressure);
}

void LeaveInternetOnQuit(Program& p) {
    World& w = p.world();
    w.NetModeOn = kFalse;
    FtpLeaveServer(w);
}

} // namespace ostrel
