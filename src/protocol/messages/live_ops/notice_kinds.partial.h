/*
 * Binds each kind of notice to the view controller that shows it, by a full name returned as a
 * string literal. A caller that holds only an `INoticeMessage` gets the name through the virtual
 * call, without knowing the kind. The names fall under several namespaces and don't all follow the
 * type's name, so they can't be built from it.
 */
#include "protocol/messages/live_ops/notice_message.h"

namespace Tarnix {

class AnnouncementNoticeMessage : public INoticeMessage {
 public:
  std::string_view ControllerNamespaceAndClassName() const override {
    return "Tarnix.DisplayNotice.AnnouncementNoticeViewController";
  }

  // Virtual, so a derived notice can supply another `Ref`. It is returned by reference, so an
  // override must return one that outlives the call, not a temporary.
  virtual const Ref<DisplayNoticeMessage>& DisplayNotice() const { return displayNotice; }
};

class MandatoryNoticeMessage : public INoticeMessage {
 public:
  std::string_view ControllerNamespaceAndClassName() const override {
    return "Tarnix.DisplayNotice.MandatoryNoticeViewController";
  }
};

class RateThisGameNoticeMessage : public INoticeMessage {
 public:
  std::string_view ControllerNamespaceAndClassName() const override {
    return "Tarnix.DisplayNotice.RateThisGameNoticeViewController";
  }
};

class DynamicItemNoticeMessage : public INoticeMessage {
 public:
  std::string_view ControllerNamespaceAndClassName() const override {
    return "Tarnix.DisplayNotice.DynamicItemNoticeViewController";
  }
};

class DailyBonusNoticeMessage : public INoticeMessage {
 public:
  std::string_view ControllerNamespaceAndClassName() const override {
    return "Tarnix.DailyBonus.DailyBonusNoticeViewController";
  }
};

// The controller's name leaves out `Notice`, unlike the daily bonus one above.
class BundlePackNoticeMessage : public INoticeMessage {
 public:
  std::string_view ControllerNamespaceAndClassName() const override {
    return "Tarnix.BundlePacks.UI.BundlePackViewController";
  }
};

class FBLoginNoticeMessage : public INoticeMessage {
 public:
  std::string_view ControllerNamespaceAndClassName() const override {
    return "Tarnix.Game.FBLoginViewController";
  }
};

class ValuePackNoticeMessage : public INoticeMessage {
 public:
  std::string_view ControllerNamespaceAndClassName() const override {
    return "Tarnix.Game.ValuePackViewController";
  }
};

// The controller's name says `MOTD`, so a search for this type's name won't find it.
class MembershipMessageDisplayNoticeMessage : public INoticeMessage {
 public:
  std::string_view ControllerNamespaceAndClassName() const override {
    return "Tarnix.Game.UI.MembershipMOTDViewController";
  }
};

// The controller's name says `Expire` where the type says `Expired`.
class MembershipExpiredDisplayNoticeMessage : public INoticeMessage {
 public:
  std::string_view ControllerNamespaceAndClassName() const override {
    return "Tarnix.Game.UI.MembershipExpireViewController";
  }
};

}  // namespace Tarnix
