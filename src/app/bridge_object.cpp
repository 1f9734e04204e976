/*
 * Carries calls from the page to the dispatcher, and replies and core events back as signals. Both
 * return paths convert their data to text first, then queue the emit on this object's thread,
 * holding a QPointer because the object may be destroyed before the queued step runs.
 */
#include "app/bridge_object.h"

#include <QMetaObject>
#include <QPointer>

#include "text/json_input.h"

namespace kalamo::app {

namespace {

// Invalid UTF-8 is replaced, since a strict dump would throw and the message would be lost.
QString toText(const nlohmann::json& value) {
  return QString::fromStdString(
      value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace

BridgeObject::BridgeObject(api::Core& core, QObject* parent) : QObject(parent), core_(core) {
  QPointer<BridgeObject> self(this);
  subscription_ =
      core_.events().subscribe([self](const std::string& name, const nlohmann::json& detail) {
        QString n = QString::fromStdString(name);
        QString d = toText(detail);
        QMetaObject::invokeMethod(
            self.data(),
            [self, n, d] {
              if (self) Q_EMIT self->event(n, d);
            },
            Qt::QueuedConnection);
      });
}

BridgeObject::~BridgeObject() { core_.events().unsubscribe(subscription_); }

void BridgeObject::invoke(int id, const QString& method, const QString& argsJson) {
  QPointer<BridgeObject> self(this);
  auto deliver = [self, id](api::Reply r) {
    bool ok = r.ok;
    // An error is plain text, so it is dumped as a JSON string: falhou travels as "falhou", quotes
    // included.
    QString payload = ok ? QString::fromStdString(r.valueText()) : toText(nlohmann::json(r.error));
    QMetaObject::invokeMethod(
        self.data(),
        [self, id, ok, payload] {
          if (!self) return;
          ++self->replies_;
          Q_EMIT self->reply(id, ok, payload);
        },
        Qt::QueuedConnection);
  };
  nlohmann::json args;
  try {
    args = text::parseJsonInput(argsJson.toStdString(), text::kCallJsonMaxBytes);
  } catch (const text::JsonInputError& e) {
    // Unreadable arguments still get a reply under the same id, so the page's call does not wait
    // forever.
    deliver(
        api::Reply::failure("Argumentos inválidos para " + method.toStdString() + ": " + e.what()));
    return;
  }
  core_.dispatcher().invoke(method.toStdString(), std::move(args), std::move(deliver));
}

}  // namespace kalamo::app
