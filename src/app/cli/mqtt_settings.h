#pragma once

#include <string>
#include <variant>

#include "app/cli/arguments.h"
#include "mqtt/endpoint.h"

namespace veltrow::cli {

// The broker settings of the options (which hold a URL), the password read from its file or
// from VELTROW_MQTT_PASSWORD; an error sentence when the password cannot be read.
std::variant<mqtt::Settings, std::string> mqttSettings(const MqttOptions& options);

}  // namespace veltrow::cli
