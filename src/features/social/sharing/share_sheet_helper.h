#pragma once

#include <string>

#include "base/object.h"
#include "base/static.h"

namespace Tarnix::Social {

/// The texts that a share sheet would offer.
class IShareSheetHelperDelegate : public virtual Object {
 public:
  virtual std::string MailSubject() const = 0;
  virtual std::string SmsSubject() const = 0;
  virtual std::string FacebookMessage() const = 0;
  virtual std::string TwitterMessage() const = 0;
  virtual std::string SmsMessage() const = 0;
  virtual std::string MailMessage() const = 0;
};

/// The system's share sheet, which this platform doesn't have: nothing is shared, and no level
/// offers it.
class ShareSheetHelper final {
 public:
  static ShareSheetHelper& Instance() { return *_instance; }

  void Initialize(const Ref<IShareSheetHelperDelegate>&) {}
  void ShareScreenShot() {}
  void ShareTexture(const std::string&) {}
  bool IsAvailable(int) const { return false; }

 private:
  /// Made by the first `Instance`.
  static inline Static<ShareSheetHelper> _instance;
};

}  // namespace Tarnix::Social
