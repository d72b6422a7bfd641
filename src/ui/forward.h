/*
 * Declares types without their definitions, which is enough for a pointer or reference and spares
 * the including header their full headers. Code that calls a member, derives from one or needs its
 * size must include the definition.
 */
#pragma once

// The ui's classes, declared for the headers that name them only by reference.

namespace Shared::Core::Utils {
// Declared in its own namespace: inside `Tarnix::UI` the same name would be a different type.
class QuadGridLayoutGroupSettings;
}  // namespace Shared::Core::Utils

namespace Tarnix::UI {
class AnimatorShowHideDelegate;
class AnimatorStateMachineAdapter;
class AutoQuadGridLayout;
class Billboard;
class BouncingArrowBehaviour;
class CollectionView;
class CountdownLabel;
class Dialog;
class EmptyPresentationAction;
class FaceDirection;
class FollowTransformUIObject;
class FontController;
class IFontController;
class ISpotlightObject;
class LocalizableText;
class MeshCombinerManager;
class MeshMergeControllerBase;
class MessageViewController;
class ReusableDialog;
class ReusableView;
class ScratcherEffect;
class ScrollSpatialHandler;
// The keyword should match the definition's, since some compilers warn when `struct` and `class`
// are mixed.
struct TransformData;
class TweenBase;
class TweenController;
class TweenControllerBase;
class TweenReelScroll;
class TweenRotation;
class TweenShaderTint;
class TweenSliderValue;
class TweenTextNumber;
class TweenToTransform;
class TweenTranslationPoints;
class TweenTranslationPositions;
class ValueStepper;
class ViewLoadRequest;
class ViewManager;
class ViewPresenter;
class ViewShowHideHelper;
class WorldSpaceFontController;
}  // namespace Tarnix::UI
