// The module loaded into the stand-in host, driven through "PCIDevice" hooks.
#include "SymbolsHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <vector>

namespace {

constexpr uint16_t kSata = 0x0106;

// A host device record built byte by byte at its documented offsets. The
// vector holds exactly the 14 bytes that make a record, so AddressSanitizer
// stops any read past the class code.
struct Record {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(14);

    Record(uint16_t vendor, uint16_t device, uint16_t classCode, uint8_t bus = 0, uint8_t slot = 0x1f,
        uint8_t function = 2)
    {
        bytes[0] = function;
        bytes[1] = slot;
        bytes[2] = bus;
        put(4, vendor);
        put(6, device);
        put(8, 0xffff); // subsystem ids: not the device's own
        put(10, 0xffff);
        put(12, classCode);
    }

    void put(size_t offset, uint16_t value)
    {
        bytes[offset] = uint8_t(value & 0xff);
        bytes[offset + 1] = uint8_t(value >> 8);
    }

    void *data() { return bytes.data(); }
};

class SataHook : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host_reset();
        ASSERT_EQ(host_load_module(SATA_MODULE), 0) << host_error();
        module = dlopen(SATA_MODULE, RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(module, nullptr);
        since = host_call_count();
    }

    void TearDown() override
    {
        if (module)
            dlclose(module);
        host_reset();
    }

    // The three trailing arguments are not the module's to read: pointers
    // that fault when dereferenced show it if it does.
    void fire(void *record)
    {
        execute_hook("PCIDevice", record, reinterpret_cast<void *>(8), reinterpret_cast<void *>(16),
            reinterpret_cast<void *>(24));
    }

    void fire(Record &record) { fire(record.data()); }

    // Journal texts of the calls made since `since`.
    std::vector<std::string> calls() const
    {
        std::vector<std::string> texts;
        for (size_t i = since; i < host_call_count(); ++i)
            texts.emplace_back(host_call(i)->text);
        return texts;
    }

    // Gives the host a device-properties string before any hook runs.
    void presetString()
    {
        string = devprop_create_string();
        since = host_call_count();
    }

    void *module = nullptr;
    size_t since = 0;
};

TEST_F(SataHook, StartRegistersTheHookForPciDevicesOnly)
{
    ASSERT_EQ(since, 1u);
    EXPECT_STREQ(host_call(0)->text, "register_hook_callback(\"PCIDevice\")");
    EXPECT_EQ(dlsym(module, "start"), dlsym(module, "Sata_start"));

    Record sata(0x8086, 0x27c0, kSata);
    EXPECT_EQ(execute_hook("DiskDevice", sata.data(), nullptr, nullptr, nullptr), 0);
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(execute_hook("PCIDevice", nullptr, nullptr, nullptr, nullptr), 1);
}

TEST_F(SataHook, SataControllerGetsDeviceId2681AndOneLogLine)
{
    presetString();
    Record sata(0x1234, 0x5678, kSata);
    fire(sata);

    const std::vector<std::string> expected = {
        "get_pci_dev_path(00:1f.2) = \"PciRoot(0x0)/Pci(0x1f,0x2)\"",
        "devprop_add_device(string#1, \"PciRoot(0x0)/Pci(0x1f,0x2)\") = entry#1",
        "devprop_add_value(entry#1, \"device-id\", 81 26 00 00, 4) = 1",
        "verbose(\"SATA device : [1234:5678 :: 0106], changed to ICH6 ESB2 \n\")",
    };
    EXPECT_EQ(calls(), expected);
    EXPECT_STREQ(host_log(), "SATA device : [1234:5678 :: 0106], changed to ICH6 ESB2 \n");

    // The value handed over is the module's exported one, not a copy.
    const auto *id = static_cast<const uint8_t *>(dlsym(module, "default_SATA_ID"));
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(host_call(since + 2)->value, id);
    EXPECT_EQ(std::vector<uint8_t>(id, id + 4), (std::vector<uint8_t> {0x81, 0x26, 0x00, 0x00}));
}

TEST_F(SataHook, LogShowsEachFieldAsFourLowerCaseHexDigits)
{
    struct Case {
        uint16_t vendor, device;
        const char *line;
    };
    const Case cases[] = {
        {0xabcd, 0xef01, "SATA device : [abcd:ef01 :: 0106], changed to ICH6 ESB2 \n"},
        {0x0001, 0x002a, "SATA device : [0001:002a :: 0106], changed to ICH6 ESB2 \n"},
        // Any vendor qualifies, and the id logged is the record's own, not 2681.
        {0x0000, 0xffff, "SATA device : [0000:ffff :: 0106], changed to ICH6 ESB2 \n"},
    };
    presetString();
    std::string log;
    for (const Case &c : cases) {
        Record sata(c.vendor, c.device, kSata);
        fire(sata);
        log += c.line;
    }
    EXPECT_EQ(host_log(), log);
}

TEST_F(SataHook, OtherClassesAndNullRecordsLeaveNoTrace)
{
    // IDE, RAID, AHCI's neighbours, the SATA code byte-swapped, and a SATA
    // code whose low byte is 6 under another base class.
    const uint16_t classes[] = {0x0101, 0x0104, 0x0105, 0x0107, 0x0601, 0x0000, 0x0206, 0xffff};
    for (uint16_t classCode : classes) {
        Record record(0x1234, 0x5678, classCode);
        fire(record);
        EXPECT_TRUE(calls().empty()) << std::hex << classCode;
    }
    fire(nullptr);
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(string, nullptr);
    EXPECT_STREQ(host_log(), "");
}

TEST_F(SataHook, SeveralControllersShareTheStringCreatedForTheFirst)
{
    Record onboard(0x8086, 0x3a22, kSata, 0x00, 0x1f, 2);
    Record ide(0x8086, 0x3a20, 0x0101, 0x00, 0x1f, 1);
    Record addOn(0x1b4b, 0x9230, kSata, 0x03, 0x00, 0);
    fire(onboard);
    fire(ide);
    fire(addOn);

    const std::vector<std::string> expected = {
        "devprop_create_string() = string#1",
        "get_pci_dev_path(00:1f.2) = \"PciRoot(0x0)/Pci(0x1f,0x2)\"",
        "devprop_add_device(string#1, \"PciRoot(0x0)/Pci(0x1f,0x2)\") = entry#1",
        "devprop_add_value(entry#1, \"device-id\", 81 26 00 00, 4) = 1",
        "verbose(\"SATA device : [8086:3a22 :: 0106], changed to ICH6 ESB2 \n\")",
        "get_pci_dev_path(03:00.0) = \"PciRoot(0x0)/Pci(0x0,0x0)\"",
        "devprop_add_device(string#1, \"PciRoot(0x0)/Pci(0x0,0x0)\") = entry#2",
        "devprop_add_value(entry#2, \"device-id\", 81 26 00 00, 4) = 1",
        "verbose(\"SATA device : [1b4b:9230 :: 0106], changed to ICH6 ESB2 \n\")",
    };
    EXPECT_EQ(calls(), expected);
    EXPECT_NE(string, nullptr); // kept for the boot loader, which reads it later
}

TEST_F(SataHook, HostFailuresStopTheHookSilently)
{
    struct Case {
        const char *name;
        int HostFaults::*fault;
        std::vector<std::string> calls;
        const char *log;
    };
    const std::string path = "get_pci_dev_path(00:1f.2) = \"PciRoot(0x0)/Pci(0x1f,0x2)\"";
    const std::string device = "devprop_add_device(string#1, \"PciRoot(0x0)/Pci(0x1f,0x2)\") = entry#1";
    const char *line = "SATA device : [1234:5678 :: 0106], changed to ICH6 ESB2 \n";
    const Case cases[] = {
        {"string cannot be created", &HostFaults::create_string_fails, {"devprop_create_string() = null"}, ""},
        {"no device path", &HostFaults::path_fails,
            {"devprop_create_string() = string#1", "get_pci_dev_path(00:1f.2) = null"}, ""},
        {"no device entry", &HostFaults::add_device_fails,
            {"devprop_create_string() = string#1", path,
                "devprop_add_device(string#1, \"PciRoot(0x0)/Pci(0x1f,0x2)\") = null"},
            ""},
        // The value's result is not looked at: the line is logged all the same.
        {"value refused", &HostFaults::add_value_fails,
            {"devprop_create_string() = string#1", path, device,
                "devprop_add_value(entry#1, \"device-id\", 81 26 00 00, 4) = 0",
                std::string("verbose(\"") + line + "\")"},
            line},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        host_reset();
        ASSERT_EQ(host_load_module(SATA_MODULE), 0) << host_error();
        since = host_call_count();
        host_faults.*c.fault = 1;
        Record sata(0x1234, 0x5678, kSata);
        fire(sata);
        EXPECT_EQ(calls(), c.calls);
        EXPECT_STREQ(host_log(), c.log);
    }
}

TEST_F(SataHook, StringStaysNullWhenCreationFailsAndIsRetriedNextTime)
{
    host_faults.create_string_fails = 1;
    Record sata(0x1234, 0x5678, kSata);
    fire(sata);
    EXPECT_EQ(string, nullptr);

    host_faults.create_string_fails = 0;
    fire(sata);
    EXPECT_NE(string, nullptr);
    EXPECT_STREQ(host_log(), "SATA device : [1234:5678 :: 0106], changed to ICH6 ESB2 \n");
}

} // namespace
