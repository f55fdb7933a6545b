#pragma once
// The one error type the platform layers raise: VB's Err object as an exception. Numbers are VB's
// run-time numbers or ADO's HRESULTs as signed 32-bit values (0x80040E21 is -2147217887).
#include <QString>
#include <cstdint>
#include <exception>

namespace vb {

constexpr std::int32_t hresult(std::uint32_t code) { return static_cast<std::int32_t>(code); }

struct Error : std::exception {
  Error(std::int32_t number, QString description) : number(number), description(std::move(description)) {}
  const char* what() const noexcept override { return "vb::Error"; }

  std::int32_t number;
  QString description;
};

}  // namespace vb
