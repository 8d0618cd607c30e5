/*
 * Connects the notification-area icon to Qt and turns its clicks into mouse events. Add and Modify
 * build a fresh record and hand it to the service, which shows it through QSystemTrayIcon. Clicks
 * travel the other way: the service translates Qt's reason into a numeric code and calls notify,
 * which leads to TrayIcon::Notification and from there to the handlers. SetService makes that
 * link, so a service must be set before anything else is used.
 */
#include "ui/main/tray.h"
#include "ui/main/text_codec.h"

#include <QSystemTrayIcon>

namespace ostrel {

namespace {

// Codes of the owner's mouse messages, as the icon service reports them.
constexpr int kLeftUp = 514, kLeftDouble = 515, kRightUp = 517;

class QtTrayService : public TrayService {
  public:
    QtTrayService() {
        QObject::connect(&icon_, &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason r) {
            // Until SetService has set the callback, clicks are dropped.
            if (!notify) return;
            switch (r) {
            case QSystemTrayIcon::Trigger:
                notify(kLeftUp);
                break;
            case QSystemTrayIcon::DoubleClick:
                notify(kLeftDouble);
                break;
            case QSystemTrayIcon::Context:
                notify(kRightUp);
                break;
            default:
                notify(0);
                break;
            }
        });
    }
    bool Available() const override { return QSystemTrayIcon::isSystemTrayAvailable(); }
    void Add(const NotifyRecord& r) override { Show(r); }
    void Modify(const NotifyRecord& r) override { Show(r); }
    void Remove(const NotifyRecord&) override { icon_.hide(); }

  private:
    void Show(const NotifyRecord& r) {
        icon_.setIcon(r.icon);
        // The fixed field pads with NULs; the tip shown ends at the first.
        icon_.setToolTip(FromFileText(r.tip.substr(0, r.tip.find('\0'))));
        // Without a system tray the icon and tip are still stored, but nothing is shown.
        if (Available()) icon_.show();
    }
    QSystemTrayIcon icon_;
};

} // namespace

std::unique_ptr<TrayService> MakeQtTrayService() {
    return std::make_unique<QtTrayService>();
}

TrayIcon::TrayIcon(std::unique_ptr<TrayService> service) {
    SetService(std::move(service));
}

TrayIcon::~TrayIcon() = default;

// The service is used at once, so it must not be null. The callback holds this, so the TrayIcon
// must stay at its address.
void TrayIcon::SetService(std::unique_ptr<TrayService> service) {
    service_ = std::move(service);
    service_->notify = [this](int code) { Notification(code); };
}

void TrayIcon::Fill() {
    record_ = NotifyRecord{};
    record_.owner = OwnerForm;
    record_.icon = Icon;
    std::string tip = tooltip_;
    // Shorter tips are padded with NULs and longer ones cut to 64 characters.
    tip.resize(64, '\0');
    record_.tip = tip;
}

void TrayIcon::Add() {
    Fill();
    service_->Add(record_);
    state_ = 1;
}

void TrayIcon::Modify() {
    Fill();
    service_->Modify(record_);
    state_ = 2;
}

void TrayIcon::Remove() {
    service_->Remove(record_);
    state_ = 0;
}

void TrayIcon::Notification(int code) {
    // A notification that arrives while a handler of the icon runs raises nothing.
    if (busy_) return;
    busy_ = true;
    lastCode_ = code;
    auto raise = [](const std::function<void(int)>& f, int button) {
        if (f) f(button);
    };
    // This comes before the switch, so a left release (514) raises MouseDown(1) and then
    // MouseUp(1).
    if (code != 535) raise(MouseDown, 1);
    switch (code) {
    case 514:
        raise(MouseUp, 1);
        break;
    case 515:
        raise(MouseDblClick, 1);
        break;
    case 517:
        raise(MouseUp, 2);
        break;
    case 518:
        raise(MouseDblClick, 2);
        break;
    case 536:
        raise(MouseDown, 1);
        break;
    case 603:
        raise(MouseDown, 2);
        break;
    default:
        break;
    }
    busy_ = false;
}

} // namespace ostrel
