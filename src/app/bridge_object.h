#pragma once
// The page's one bridge object, published over Qt WebChannel as `kalamo`: one invoke slot, one
// reply signal (matched by the page's call id) and one event signal for core events. Calls go
// to the dispatcher, which runs them off the GUI thread; replies come back queued.

#include <QObject>
#include <QString>
#include <cstdint>

#include "api/core.h"

namespace kalamo::app {

class BridgeObject : public QObject {
  Q_OBJECT

 public:
  explicit BridgeObject(api::Core& core, QObject* parent = nullptr);
  ~BridgeObject() override;

  int repliesSent() const { return replies_; }

 public Q_SLOTS:
  void invoke(int id, const QString& method, const QString& argsJson);

 Q_SIGNALS:
  void reply(int id, bool ok, const QString& payloadJson);
  void event(const QString& name, const QString& detailJson);

 private:
  api::Core& core_;
  std::uint64_t subscription_ = 0;
  int replies_ = 0;
};

}  // namespace kalamo::app
