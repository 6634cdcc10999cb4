#pragma once
// The device-open recorder: a spooler wrapper that keeps what the last queued device
// context was opened with, as the caller passed it, and lets the wrapped spooler answer.

#include <memory>

#include "core/base/Backend.h"

namespace platform::testing {

class DeviceOpenRecorder final : public Spooler {
  public:
    explicit DeviceOpenRecorder(std::unique_ptr<Spooler> inner) : inner_(std::move(inner)) {}

    // The last request, or a default one (type 0) when none came since the last Forget.
    const DevOpenRequest& Last() const { return last_; }
    void Forget() { last_ = DevOpenRequest{}; }

    std::string OpenQueue(const DevOpenRequest& request) override {
        last_ = request;
        return inner_->OpenQueue(request);
    }
    std::string DefaultQueue() override { return inner_->DefaultQueue(); }
    std::string QueueDescription(const std::string& queue) override {
        return inner_->QueueDescription(queue);
    }
    Device* StartDocument(const std::string& queue, const std::string& title) override {
        return inner_->StartDocument(queue, title);
    }
    bool EndDocument(Device* document) override { return inner_->EndDocument(document); }
    void AbortDocument(Device* document) override { inner_->AbortDocument(document); }
    void EndPrint() override { inner_->EndPrint(); }

  private:
    std::unique_ptr<Spooler> inner_;
    DevOpenRequest last_;
};

// Wraps the spooler in force in a recorder and returns it (owned by the platform).
DeviceOpenRecorder& InstallDeviceOpenRecorder();

}  // namespace platform::testing
