/*
 * Serves the page's files to the web engine from the program's resources: a request path is
 * resolved to a name under :/ui/, read whole and answered with its media type.
 */
#include "app/app_scheme.h"

#include <QBuffer>
#include <QFile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include "api/http/http_assets.h"

namespace kalamo::app {

void registerAppScheme() {
  QWebEngineUrlScheme scheme(kScheme);
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled |
                  QWebEngineUrlScheme::LocalAccessAllowed);
  QWebEngineUrlScheme::registerScheme(scheme);
}

void AppSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
  const std::string path = job->requestUrl().path().toStdString();
  auto name = api::resolveAsset(path, [](const std::string& rel) {
    return QFile::exists(QStringLiteral(":/ui/") + QString::fromStdString(rel));
  });
  if (!name) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  QFile file(QStringLiteral(":/ui/") + QString::fromStdString(*name));
  if (!file.open(QIODevice::ReadOnly)) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  // Parented to the job, so the buffer outlasts this method and is freed with the job.
  auto* buffer = new QBuffer(job);
  buffer->setData(file.readAll());
  buffer->open(QIODevice::ReadOnly);
  std::string type = api::assetMediaType(*name);
  // Parameters are cut off: "text/html; charset=utf-8" becomes "text/html". Without a semicolon
  // find() gives npos, which keeps the whole string.
  job->reply(QByteArray::fromStdString(type.substr(0, type.find(';'))), buffer);
}

}  // namespace kalamo::app
