// The notification-area icon: a small class that keeps the record handed to the platform's
// icon service and turns the service's notification codes into mouse events.
#pragma once

#include <QIcon>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QWidget;
class QSystemTrayIcon;

namespace ostrel {

// What Add and Modify hand to the service.
struct NotifyRecord {
    int32_t size = 88;
    QWidget* owner = nullptr;
    int32_t id = 1;
    int32_t flags = 7;      // callback message, icon and tip are valid
    int32_t callback = 512; // the owner's mouse-move message
    QIcon icon;
    std::string tip; // exactly 64 characters
};

// The platform's icon service. Codes reach the icon through TrayIcon::Notification.
class TrayService {
  public:
    virtual ~TrayService() = default;
    virtual bool Available() const = 0;
    virtual void Add(const NotifyRecord& r) = 0;
    virtual void Modify(const NotifyRecord& r) = 0;
    virtual void Remove(const NotifyRecord& r) = 0;
    // Set by the icon: where the service sends its codes.
    std::function<void(int code)> notify;
};

// The service over QSystemTrayIcon; its clicks arrive as the codes of the left and right
// button's release and double click.
std::unique_ptr<TrayService> MakeQtTrayService();

class TrayIcon {
  public:
    explicit TrayIcon(std::unique_ptr<TrayService> service);
    ~TrayIcon();

    QWidget* OwnerForm = nullptr;
    QIcon Icon;
    void SetTooltip(const std::string& text) { tooltip_ = text + '\0'; }
    std::string Tooltip() const {
        return tooltip_.empty() ? std::string() : tooltip_.substr(0, tooltip_.size() - 1);
    }
    int32_t State() const { return state_; }

    void Add();
    void Modify();
    void Remove();
    // One notification of the service (the owner's mouse-move code).
    void Notification(int code);

    std::function<void(int button)> MouseDown, MouseUp, MouseDblClick;

    TrayService& Service() { return *service_; }
    void SetService(std::unique_ptr<TrayService> service);
    const NotifyRecord& Record() const { return record_; }

  private:
    void Fill();
    std::unique_ptr<TrayService> service_;
    NotifyRecord record_;
    std::string tooltip_;
    int32_t state_ = 0;
    bool busy_ = false;
    int lastCode_ = 0;
};

} // namespace ostrel
