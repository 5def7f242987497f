/*
 * Parses the broker URL first and reads the password second; the first failure returns its
 * message, so the password is not read for a bad URL and the caller gets either settings filled
 * from both or one sentence.
 */
#include "app/cli/mqtt_settings.h"

namespace veltrow::cli {

std::variant<mqtt::Settings, std::string> mqttSettings(const MqttOptions& options) {
  auto endpoint = mqtt::parseUrl(options.url.value_or(""));
  if (auto* error = std::get_if<mqtt::SettingsError>(&endpoint)) return error->message;
  auto password = mqtt::readPassword(options.passwordFile);
  if (auto* error = std::get_if<mqtt::SettingsError>(&password)) return error->message;
  mqtt::Settings settings;
  settings.endpoint = std::get<mqtt::Endpoint>(endpoint);
  settings.caFile = options.caFile;
  settings.certFile = options.certFile;
  settings.keyFile = options.keyFile;
  settings.password = std::get<std::optional<std::string>>(password);
  return settings;
}

}  // namespace veltrow::cli
