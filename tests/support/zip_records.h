#pragma once
#include <cstdint>
#include <string>

#include "tests/support/test_support.h"

// Hand-built zip records, for archives that no archiver would write.

// Little-endian pieces for hand-built zip records.
std::string Le16(unsigned value);
std::string Le32(std::uint32_t value);

// A central directory entry and an end record, for hand-built archives.
std::string CentralHeader(const std::string& name,
                          std::uint32_t size,
                          std::uint32_t dosStamp,
                          const std::string& extra = {},
                          const std::string& comment = {});
std::string EndRecord(unsigned entries,
                      std::uint32_t directorySize,
                      std::uint32_t directoryOffset,
                      const std::string& comment = {},
                      unsigned thisDisk = 0,
                      unsigned directoryDisk = 0);
