#include "ui/audio/audio_triggers.h"

#include "engine/animation/animator.h"
#include "engine/authoring/type_info.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/physics/collider.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/toggle.h"
#include "input/audio/audio_controller.h"
#include "input/audio/audio_node.h"
#include "tests/support/client/shared_constants_editor.h"
#include "tests/support/engine/engine_test.h"
#include "ui/views/view_owner.h"
#include "ui/views/view_show_hide_helper.h"
#include "ui/widgets/buttons/toggle_extensions.h"

namespace Tarnix::Core {
namespace {

using namespace Testing;

template <class T>
void SetField(T& object, const char* name, auto value) {
  const Field* field = TypeInfo::Find(typeid(T))->FindField(name);
  *static_cast<decltype(value)*>(field->Address(object)) = value;
}

/// An event on the bus's channel of that name.
class Named final : public Events::IEvent {
 public:
  explicit Named(std::string name) : _name(std::move(name)) {}
  std::string GetEventIdentifier() const override { return _name; }

 private:
  std::string _name;
};

class AudioTriggerTest : public EngineTest {
 protected:
  AudioTriggerTest() {
    audio = AudioController::Instance();
    RunFrames(20);
  }

  /// Effects with this name that are loading or playing now.
  int Playing(const std::string& name) const {
    int count = 0;
    for (const Ref<AudioNode>& node : audio->Owner().GetComponentsInChildren<AudioNode>()) {
      count += node->FileName() == name && !node->IsFinished();
    }
    return count;
  }

  Ref<AudioController> audio;
};

// Objects that wake together play their sound once, and again only after the period has passed.
TEST_F(AudioTriggerTest, SoundsOnWakingKeepToTheirPeriod) {
  const auto wake = [&](int count) {
    for (int i = 0; i < count; ++i) {
      SceneObject& object = *SceneObject::Create("chimer");
      object.SetActive(false);
      const auto trigger = object.AddComponent<AudioOnAwakeNoOverlap>();
      trigger->AudioFilename = "chime";
      object.SetActive(true);
    }
  };
  wake(3);
  EXPECT_EQ(Playing("chime"), 1);
  audio->StopSFX("chime");
  RunFrames(5);
  wake(1);
  EXPECT_EQ(Playing("chime"), 0);
  RunFrames(6);
  wake(1);
  EXPECT_EQ(Playing("chime"), 1);
}

// A toggle switched by the player clicks; one switched by code is silent.
TEST_F(AudioTriggerTest, OnlyAToggleSwitchedByThePlayerClicks) {
  SceneObject& object = *SceneObject::Create("toggle");
  object.SetActive(false);
  const auto toggle = object.AddComponent<Toggle>();
  const auto click = object.AddComponent<AudioToggleClick>();
  click->SetToggleOnSFX("chime");
  click->SetToggleOffSFX("button_click");
  object.SetActive(true);

  UI::ToggleExtensions::SetIsOn(*toggle, !toggle->IsOn());
  EXPECT_EQ(Playing("chime") + Playing("button_click"), 0);
  toggle->SetIsOn(!toggle->IsOn());
  EXPECT_EQ(Playing(toggle->IsOn() ? "chime" : "button_click"), 1);
}

// The state behaviour plays on its state's first entry only.
TEST_F(AudioTriggerTest, AStateSoundPlaysOnTheFirstEntryOnly) {
  const auto behaviour = New<AudioPlaySFXStateMachineBehavior>();
  SetField(*behaviour, "clipName", std::string("chime"));
  const auto animator = SceneObject::Create("animated")->AddComponent<Animator>();
  const AnimatorStateInfo state{};
  behaviour->OnStateEnter(*animator, state, 0);
  EXPECT_EQ(Playing("chime"), 1);
  audio->StopSFX("chime");
  RunFrames(2);
  behaviour->OnStateExit(*animator, state, 0);
  behaviour->OnStateEnter(*animator, state, 0);
  EXPECT_EQ(Playing("chime"), 0);
}

// A renderer that comes into view plays the one sound and one that leaves it the other, also when
// its object is put away and brought back in view.
TEST_F(AudioTriggerTest, AVisibilitySoundPlaysAsItsRendererComesAndGoesPutAwayOrNot) {
  const Ref<Camera> camera = Spawn<Camera>();
  camera->SetOrthographic(false);
  camera->Owner().SetPosition({0, 0, -10});
  const Ref<MeshRenderer> renderer = Spawn<MeshRenderer>();
  SceneObject& object = renderer->Owner();
  const auto trigger = object.AddComponent<AudioOnVisibility>();
  trigger->AudioFilenameWhenVisible = "chime";
  trigger->AudioFilenameWhenInvisible = "dialog_open";
  const auto heard = [&](const std::string& name, const auto& change) {
    for (const char* file : {"chime", "dialog_open"}) audio->StopSFX(file);
    change();
    RunFrames(2);
    return Playing(name);
  };
  RunFrames(2);
  EXPECT_EQ(Playing("chime"), 1);
  EXPECT_EQ(heard("dialog_open", [&] { object.SetPosition({0, 0, -30}); }), 1);
  EXPECT_EQ(heard("chime", [&] { object.SetPosition({0, 0, 0}); }), 1);
  EXPECT_EQ(heard("dialog_open", [&] { object.SetActive(false); }), 1) << "put away";
  EXPECT_EQ(heard("chime", [&] { object.SetActive(true); }), 1) << "back";
  EXPECT_EQ(heard("chime", [] {}), 0) << "once for each change";
}

// A body that the engine finds passing into a trigger sounds it, with no one sending a message.
TEST_F(AudioTriggerTest, ABodyThatEntersATriggerSoundsIt) {
  SceneObject& hoop = *SceneObject::Create("hoop");
  const auto box = hoop.AddComponent<BoxCollider>();
  box->SetSize({1, 1, 1});
  box->SetIsTrigger(true);
  hoop.AddComponent<AudioOnTriggerEnter>()->AudioFilename = "chime";
  SceneObject& ball = *SceneObject::Create("ball");
  ball.SetPosition({-3, 0, 0});
  ball.AddComponent<SphereCollider>()->SetRadius(0.2f);
  ball.AddComponent<Rigidbody>();
  RunFrames(2);
  EXPECT_EQ(Playing("chime"), 0) << "not there yet";

  ball.SetPosition({0, 0, 0});
  RunFrames(2);
  EXPECT_EQ(Playing("chime"), 1);
}

// A trigger destroyed on its own, while its object lives on, hears its moment no more.
TEST_F(AudioTriggerTest, ATriggerDestroyedAloneIsSilentAfterwards) {
  SceneObject& view = *SceneObject::Create("view");
  view.SetActive(false);
  const auto onShow = view.AddComponent<AudioOnShow>();
  onShow->AudioFilename = "chime";
  const auto onEvent = view.AddComponent<AudioCustomListener>();
  onEvent->EventName = "RingTheBell";
  onEvent->AudioFilename = "button_click";
  view.SetActive(true);
  const Ref<UI::ViewShowHideHelper> helper = view.GetComponent<UI::ViewShowHideHelper>();
  ASSERT_TRUE(helper);

  helper->DoShowView();
  Events::EventManager::BroadcastEvent(Named("RingTheBell"));
  EXPECT_EQ(Playing("chime"), 1);
  EXPECT_EQ(Playing("button_click"), 1);
  audio->StopSFX("chime");
  audio->StopSFX("button_click");
  RunFrames(2);

  Destroy(*onShow);
  Destroy(*onEvent);
  RunFrames(2);
  helper->DoHideView();
  RunFrames(2);
  helper->DoShowView();
  Events::EventManager::BroadcastEvent(Named("RingTheBell"));
  EXPECT_EQ(Playing("chime"), 0);
  EXPECT_EQ(Playing("button_click"), 0);
}

// On a part of a view whose own object has no helper, the view's showing is the one it hears.
TEST_F(AudioTriggerTest, APartOfAViewSoundsAsTheViewShows) {
  SceneObject& view = *SceneObject::Create("view");
  const auto popup = view.AddComponent<UI::Popup>();
  SceneObject& part = *SceneObject::Create("part", &view);
  part.SetActive(false);
  part.AddComponent<AudioOnShow>()->AudioFilename = "chime";
  part.SetActive(true);
  EXPECT_FALSE(part.GetComponent<UI::ViewShowHideHelper>()) << "no helper of its own";

  popup->Show();
  EXPECT_EQ(Playing("chime"), 1);
}

// Every moment plays the file of its action when it has one, over its own file, and its own file
// when it has none: a click, a tap's end, a contact and a clip's event alike.
TEST_F(AudioTriggerTest, EachMomentPlaysItsActionsFileOverItsOwnFile) {
  auto& actions = EditSharedConstants().audioFileForAction;
  actions = New<StringToStringDictionaryMessage>();
  actions->data["ring"] = "chime";

  struct Moment {
    const char* what;
    /// Gives the object the trigger, with a file and, if asked, an action.
    Delegate<void(SceneObject&, bool)> equip;
    Delegate<void(SceneObject&)> happen;
  };
  const auto sent = [](const char* message) {
    return Closure([message](SceneObject& object) { object.SendMessage(message); });
  };
  const auto equipped = []<class T>(T*) {
    return Closure([](SceneObject& object, bool withAction) {
      const Ref<AudioTrigger> trigger = object.AddComponent<T>();
      trigger->AudioFilename = "button_click";
      if (withAction) trigger->ActionForAudio = "ring";
    });
  };
  const auto clickSound = Closure([](SceneObject& object, bool withAction) {
    const Ref<AudioButtonClick> click = object.AddComponent<AudioButtonClick>();
    click->SetAudioFileName("button_click");
    if (withAction) click->SetActionForAudio("ring");
  });
  const std::vector<Moment> moments{
      {"a click", clickSound,
       Closure([](SceneObject& object) { object.GetComponent<Button>()->onClick.Invoke(); })},
      {"a tap's end", equipped(static_cast<AudioOnObjectTapEnded*>(nullptr)),
       sent("OnObjectTapEnded")},
      {"a collision", equipped(static_cast<AudioOnCollisionEnter*>(nullptr)),
       sent("OnCollisionEnter")},
      {"a flat collision", equipped(static_cast<AudioOnCollisionEnter2D*>(nullptr)),
       sent("OnCollisionEnter2D")},
      {"a trigger", equipped(static_cast<AudioOnTriggerEnter*>(nullptr)), sent("OnTriggerEnter")},
      {"a flat trigger", equipped(static_cast<AudioOnTriggerEnter2D*>(nullptr)),
       sent("OnTriggerEnter2D")},
  };
  for (const Moment& moment : moments) {
    for (const bool withAction : {true, false}) {
      SCOPED_TRACE(std::string(moment.what) + (withAction ? " with an action" : " with a file"));
      SceneObject& object = *SceneObject::Create("sounding");
      object.AddComponent<Button>();
      moment.equip(object, withAction);
      moment.happen(object);
      EXPECT_EQ(Playing("chime"), withAction ? 1 : 0);
      EXPECT_EQ(Playing("button_click"), withAction ? 0 : 1);
      audio->StopSFX("chime");
      audio->StopSFX("button_click");
      Destroy(object);
      RunFrames(2);
    }
  }

  // A clip's events name a file or an action.
  SceneObject& clip = *SceneObject::Create("clip");
  clip.AddComponent<AudioOnAnimationEvent>();
  clip.SendMessage("PlaySFXForAction", std::string("ring"));
  EXPECT_EQ(Playing("chime"), 1);
  clip.SendMessage("PlaySFX", std::string("button_click"));
  EXPECT_EQ(Playing("button_click"), 1);
}

// A state plays its entry's sound and its exit's, the action's first, and keeps to its period.
TEST_F(AudioTriggerTest, AStateChangePlaysOnEntryAndExitWithinItsPeriod) {
  auto& actions = EditSharedConstants().audioFileForAction;
  actions = New<StringToStringDictionaryMessage>();
  actions->data["ring"] = "chime";
  const auto behaviour = New<AudioPlaySFXOnStateChange>();
  SetField(*behaviour, "enterStateClipName", std::string("button_click"));
  SetField(*behaviour, "enterStateClipAction", std::string("ring"));
  SetField(*behaviour, "enterStateClipNoOverlapPeriod", 10);
  SetField(*behaviour, "exitStateClipName", std::string("dialog_open"));
  const auto animator = SceneObject::Create("animated")->AddComponent<Animator>();
  const AnimatorStateInfo state{};
  behaviour->OnStateEnter(*animator, state, 0);
  behaviour->OnStateEnter(*animator, state, 0);
  EXPECT_EQ(Playing("chime"), 1) << "within the period";
  EXPECT_EQ(Playing("button_click"), 0);
  behaviour->OnStateExit(*animator, state, 0);
  behaviour->OnStateExit(*animator, state, 0);
  EXPECT_EQ(Playing("dialog_open"), 2) << "a period of 0 allows overlaps";
}

// A listener to no event has nothing to hear: it goes.
TEST_F(AudioTriggerTest, AListenerToNoEventGoes) {
  const auto listener = SceneObject::Create("listener")->AddComponent<AudioCustomListener>();
  RunFrames(2);
  EXPECT_FALSE(listener);
}

}  // namespace
}  // namespace Tarnix::Core
