/*
 * Installers enter themselves in one shared list when constructed and leave it when destroyed;
 * running a stage filters that list, sorts it by order and calls each one left.
 */
#include "client/context/feature_installer.h"

#include <algorithm>

#include "base/errors.h"
#include "base/format.h"

namespace Tarnix::Core {
namespace {

std::vector<const FeatureInstaller*>& Installers() {
  // Built on first use, so installers at namespace scope in other files can register whatever
  // order static initialization takes, and it outlives them at exit.
  static std::vector<const FeatureInstaller*> installers;
  return installers;
}

}  // namespace

FeatureInstaller::FeatureInstaller(FeatureStage stage, int order,
                                   std::function<void(FeatureInstall&)> install)
    : _stage(stage), _order(order), _install(std::move(install)) {
  Installers().push_back(this);
}

FeatureInstaller::~FeatureInstaller() {
  std::erase(Installers(), this);
}

std::vector<const FeatureInstaller*> FeatureInstaller::InOrder(FeatureStage stage) {
  std::vector<const FeatureInstaller*> ofStage;
  for (const FeatureInstaller* installer : Installers())
    if (installer->_stage == stage) ofStage.push_back(installer);
  std::ranges::sort(ofStage, {}, &FeatureInstaller::_order);
  // Sorting makes equal orders neighbours: 500, 700, 700 throws at i = 2, before any installer of
  // the stage runs.
  for (size_t i = 1; i < ofStage.size(); ++i) {
    if (ofStage[i]->_order == ofStage[i - 1]->_order)
      throw InvalidOperationError(
          Format("Two features install at order {0}: give one of them an order of its own (see "
                 "docs/architecture.md)",
                 ofStage[i]->_order));
  }
  return ofStage;
}

void FeatureInstaller::RunAll(FeatureStage stage, FeatureInstall& install) {
  for (const FeatureInstaller* installer : InOrder(stage)) installer->_install(install);
}

}  // namespace Tarnix::Core
