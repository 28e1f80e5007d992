-- Wireshark dissector for the Zozide controller protocol (UDP).
--
-- Every datagram is an 8-byte header (code, length, flags, status; little-endian) followed by
-- the record of its command. Controllers listen on the port given in network.ini (5000 as a
-- rule); the tool's clients bind the first free port above it. The controller port(s) are a
-- preference: datagrams to such a port are commands, datagrams from it are answers.
--
-- Load it with:  wireshark -X lua_script:zozide.lua   or   tshark -X lua_script:zozide.lua ...
-- or copy it into the personal Lua plugins folder (Help > About Wireshark > Folders).

local zozide = Proto("zozide", "Zozide controller protocol")

-- ---------------------------------------------------------------------------------------------
-- Command table: code -> name, datagram length, payload kind of the command and of the answer.
-- "header" means a request whose payload carries no information; nil means no answer.
-- ---------------------------------------------------------------------------------------------

local commands = {
    [0x01] = { name = "CMD_MODEPINS", length = 16, command = "modepins" },
    [0x02] = { name = "CMD_DAC", length = 12, command = "dac" },
    [0x03] = { name = "CMD_ADC", length = 1160, command = "header", answer = "adc" },
    [0x04] = { name = "CMD_STOP_DRIVE", length = 16, command = "switch" },
    [0x05] = { name = "CMD_PWM_DRIVER_CONTROL", length = 16, command = "level" },
    [0x06] = { name = "CMD_PWM_DAC_CONTROL", length = 16, command = "level" },
    [0x07] = { name = "CMD_PWM_ADC_EMULATE", length = 16, command = "level" },
    [0x08] = { name = "CMD_RESET_DIVIDER", length = 16, command = "switch" },
    [0x09] = { name = "CMD_PWM_DAC_TEST", length = 16, command = "level" },
    [0x0A] = { name = "CMD_PID_START_TEST", length = 8, command = "header" },
    [0x0B] = { name = "CMD_PWM_CONTROL", length = 16, command = "position", answer = "position" },
    [0x0C] = { name = "CMD_SET_ZOZIDE_SETTINGS", length = 320, command = "settings" },
    [0x0D] = { name = "CMD_GET_ZOZIDE_SETTINGS", length = 320, command = "header", answer = "settings" },
    [0x0E] = { name = "CMD_TEMP_UPD_ZOZIDE_SETTINGS", length = 320, command = "settings" },
    [0x0F] = { name = "CMD_TEST_DYNAMIC", length = 36, command = "testdynamic" },
    [0x10] = { name = "CMD_RESISTOR", length = 16, command = "resistor" },
    [0x1F] = { name = "CMD_SET_CORRECTION_LINE", length = 500, command = "correction" },
    [0x20] = { name = "CMD_GET_CORRECTION_LINE", length = 500, command = "header", answer = "correction" },
    [0x21] = { name = "CMD_SET_TIMERS_CONFIG", length = 736, command = "timers" },
    [0x22] = { name = "CMD_GET_TIMERS_CONFIG", length = 736, command = "header", answer = "timers" },
    [0x23] = { name = "CMD_GET_DEVICE_PARAMETRS", length = 38, command = "header", answer = "device" },
    [0x24] = { name = "CMD_IP_ADDRESS", length = 22, command = "ip", answer = "ip" },
    [0x30] = { name = "CMD_CNTRL_TASK", length = 24, command = "task", answer = "task" },
    [0x31] = { name = "CMD_CNTRL_DOS", length = 24, command = "task" },
}

local command_names = {}
for code, c in pairs(commands) do
    command_names[code] = c.name
end

local status_names = {
    [0] = "Success",
    [1] = "Unknown command",
    [2] = "Datagram length does not match the command",
}

local flag_names = {
    [0] = "None",
    [1] = "Not to be processed",
}

local input_ranges = {
    [0] = "-15..+15mA",
    [1] = "-10..+10V",
    [2] = "-10..+10mA",
    [3] = "4..20mA",
}

local on_off = { [0] = "Off", [1] = "On" }

-- ---------------------------------------------------------------------------------------------
-- Fields
-- ---------------------------------------------------------------------------------------------

local f = {}
local function add(key, field)
    f[key] = field
end

-- Header
add("code", ProtoField.uint16("zozide.code", "Code", base.HEX, command_names))
add("length", ProtoField.uint16("zozide.length", "Length (bytes)", base.DEC))
add("flags", ProtoField.uint16("zozide.flags", "Flags", base.DEC, flag_names))
add("status", ProtoField.uint16("zozide.status", "Status", base.DEC, status_names))
add("command", ProtoField.string("zozide.command", "Command"))
add("direction", ProtoField.string("zozide.direction", "Direction"))
add("expected", ProtoField.uint16("zozide.expected_length", "Length of the command (bytes)"))

-- Small commands
add("pin", ProtoField.uint8("zozide.modepins.pin", "Mode pin", base.DEC, on_off))
add("dac_code", ProtoField.int32("zozide.dac.code", "DAC code", base.DEC))
add("switch_state", ProtoField.int32("zozide.switch.state", "Switch state (0/1)", base.DEC))
add("level", ProtoField.int32("zozide.level.value", "Level", base.DEC))
add("resistor1", ProtoField.uint8("zozide.level.resistor1", "Resistor 1 (step)", base.DEC))
add("resistor2", ProtoField.uint8("zozide.level.resistor2", "Resistor 2 (step)", base.DEC))
add("pos_echo", ProtoField.int32("zozide.position.echo", "Echoed integer", base.DEC))
add("pos_demand", ProtoField.float("zozide.position.demand", "Position demand (mm)"))
add("td_sine_amp", ProtoField.float("zozide.testdynamic.sine_amplitude", "Sine amplitude (mm)"))
add("td_sine_freq", ProtoField.float("zozide.testdynamic.sine_frequency", "Sine frequency (Hz)"))
add("td_sine_dur", ProtoField.float("zozide.testdynamic.sine_duration", "Sine duration (s)"))
add("td_m1_amp", ProtoField.float("zozide.testdynamic.meander1_amplitude", "Meander 1 amplitude (mm)"))
add("td_m1_half", ProtoField.float("zozide.testdynamic.meander1_half_period", "Meander 1 half period (s)"))
add("td_m2_amp", ProtoField.float("zozide.testdynamic.meander2_amplitude", "Meander 2 amplitude (mm)"))
add("td_m2_half", ProtoField.float("zozide.testdynamic.meander2_half_period", "Meander 2 half period (s)"))
add("ip_port", ProtoField.uint16("zozide.ip.port", "UDP port", base.DEC))
add("ip_address", ProtoField.ipv4("zozide.ip.address", "IPv4 address"))
add("ip_mac", ProtoField.ether("zozide.ip.mac", "MAC address"))
add("ip_result", ProtoField.uint8("zozide.ip.result", "Result", base.DEC, { [0] = "Accepted" }))
add("task_task", ProtoField.float("zozide.task.task", "Task (mm)"))
add("task_position", ProtoField.float("zozide.task.position", "Measured position (mm)"))
add("task_stroke_neg", ProtoField.float("zozide.task.stroke_negative", "Stroke, negative direction (mm)"))
add("task_stroke_pos", ProtoField.float("zozide.task.stroke_positive", "Stroke, positive direction (mm)"))
add("dev_serial", ProtoField.stringz("zozide.device.serial", "Serial number"))
add("dev_version", ProtoField.uint16("zozide.device.version", "Software version", base.DEC))

-- AdcValue
add("adc_namp", ProtoField.uint16("zozide.adc.namp_adc", "NAMP ADC (ADC code)", base.DEC))
add("adc_dos0", ProtoField.uint16("zozide.adc.dos0_adc", "DOS 0 ADC (ADC code)", base.DEC))
add("adc_dos1", ProtoField.uint16("zozide.adc.dos1_adc", "DOS 1 ADC (ADC code)", base.DEC))
add("adc_position", ProtoField.float("zozide.adc.position", "Spool position (mm)"))
add("adc_pwm", ProtoField.float("zozide.adc.pwm", "PWM output (PWM)"))
add("adc_namp_ma", ProtoField.float("zozide.adc.namp_ma", "Input signal (mA)"))
add("adc_dos_current", ProtoField.float("zozide.adc.dos_to_current", "DOS to Current 4..20mA (mA)"))
add("adc_status", ProtoField.uint8("zozide.adc.status", "Status byte", base.HEX))
add("adc_ch_position", ProtoField.float("zozide.adc.channel_position", "Channel position (mm)"))
add("adc_ch_task", ProtoField.float("zozide.adc.channel_task", "Channel task (mm)"))
add("adc_ch_pid", ProtoField.float("zozide.adc.channel_pid", "Channel regulator output"))
add("adc_ch_error", ProtoField.float("zozide.adc.channel_error", "Channel error (mm)"))
add("adc_flag", ProtoField.uint8("zozide.adc.current_values", "Current values present", base.DEC, on_off))
add("adc_power", ProtoField.float("zozide.adc.power_digital", "Power digital"))
add("adc_coil", ProtoField.float("zozide.adc.coil_current", "Coil current (A)"))
add("adc_dos_supply", ProtoField.float("zozide.adc.dos_current", "DOS current (A)"))
add("adc_block", ProtoField.uint16("zozide.adc.block", "Response block index", base.DEC))
add("adc_r1", ProtoField.float("zozide.adc.response1", "Response channel 1 sample"))
add("adc_r2", ProtoField.float("zozide.adc.response2", "Response channel 2 sample"))

-- ZozideSettings: key, abbreviation, label, kind ("f" float, "u" u8), offset, count, stride
local settings_layout = {
    { "mm_plus", "MM + (mm)", "f", 8, 3, 4 },
    { "mm_minus", "MM - (mm)", "f", 20, 3, 4 },
    { "adc_plus", "ADC + (ADC code)", "f", 32, 3, 8 },
    { "adc_minus", "ADC - (ADC code)", "f", 56, 3, 8 },
    { "nol_adc", "NOL ADC (ADC code)", "f", 80, 3, 4 },
    { "pwm_plus", "PWM + (PWM)", "f", 92, 1, 4 },
    { "pwm_minus", "PWM - (PWM)", "f", 96, 1, 4 },
    { "kp", "Kp", "f", 100, 3, 4 },
    { "kd", "Kd", "f", 112, 3, 4 },
    { "ku", "Ku", "f", 124, 3, 4 },
    { "ku_percent", "Ku (%)", "f", 136, 3, 4 },
    { "kus", "Kus", "f", 148, 3, 4 },
    { "aos", "Aos", "f", 160, 3, 4 },
    { "aos_small", "aos", "f", 172, 3, 4 },
    { "ask", "Ask", "f", 184, 3, 4 },
    { "ausk", "Ausk", "f", 196, 3, 4 },
    { "feedback_enabled", "OC, feedback on (0/1)", "u", 208, 3, 1 },
    { "dac_4ma", "DAC 4mA (DAC code)", "f", 212, 1, 4 },
    { "dac_20ma", "DAC 20mA (DAC code)", "f", 216, 1, 4 },
    { "dos_to_current_on", "DOS to Current 4..20mA on (0/1)", "u", 220, 1, 1 },
    { "namp_val_plus", "Calib. NAMP VAL+ (mA)", "f", 224, 1, 4 },
    { "namp_val_minus", "Calib. NAMP VAL- (mA)", "f", 228, 1, 4 },
    { "namp_adc_plus", "Calib. NAMP ADC+ (ADC code)", "f", 232, 1, 4 },
    { "namp_adc_minus", "Calib. NAMP ADC- (ADC code)", "f", 236, 1, 4 },
    { "namp_adc_zero", "Calib. NAMP ADC 0 (ADC code)", "f", 240, 1, 4 },
    { "task_by_input", "Task by inp. signal (0/1)", "u", 244, 1, 1 },
    { "input_range", "Input signal range", "r", 245, 1, 1 },
    { "input_inverted", "Inversion signal (0/1)", "u", 246, 1, 1 },
    { "task_by_ethernet", "Task by Ethernet (0/1)", "u", 247, 1, 1 },
    { "resistor1", "DOS 0 Amplify (step)", "f", 248, 1, 4 },
    { "resistor2", "DOS 1 Amplify (step)", "f", 252, 1, 4 },
    { "drive_level", "Drive Level (level)", "f", 256, 1, 4 },
    { "dac_test_level", "DOS Offset (level)", "f", 260, 1, 4 },
    { "dac_control_level", "DAC control level (level)", "f", 264, 1, 4 },
    { "spare", "Carried value", "f", 268, 1, 4 },
    { "task", "TASK (mm)", "f", 272, 3, 4 },
    { "drive_stopped", "STOP DRIVE (0/1)", "u", 284, 1, 1 },
    { "divider_reset", "Reset Divider (0/1)", "u", 285, 1, 1 },
    { "correction_on", "Correction On/Off (0/1)", "u", 286, 1, 1 },
    { "nsz_plus", "No Sensing Zone + (mA)", "f", 288, 1, 4 },
    { "nsz_minus", "No Sensing Zone - (mA)", "f", 292, 1, 4 },
    { "nsz_on", "No Sensing Zone on (0/1)", "u", 296, 1, 1 },
    { "suppression", "Suppression", "f", 300, 1, 4 },
    { "kos", "Kos", "f", 304, 3, 4 },
    { "motor_imitation", "Motor imitation (0/1)", "u", 316, 1, 1 },
}
for _, e in ipairs(settings_layout) do
    local abbr = "zozide.settings." .. e[1]
    if e[3] == "f" then
        add("s_" .. e[1], ProtoField.float(abbr, e[2]))
    elseif e[3] == "r" then
        add("s_" .. e[1], ProtoField.uint8(abbr, e[2], base.DEC, input_ranges))
    else
        add("s_" .. e[1], ProtoField.uint8(abbr, e[2], base.DEC))
    end
end

-- CorrectionLine
add("c_current", ProtoField.float("zozide.correction.current", "Current (mA)"))
add("c_oil_flow", ProtoField.float("zozide.correction.oil_flow", "Oil flow (l/min)"))
add("c_correction", ProtoField.float("zozide.correction.correction", "Correction"))
add("c_tilt", ProtoField.float("zozide.correction.tilt", "Tilt line"))
add("c_offset_y", ProtoField.float("zozide.correction.offset_y", "Offset Y (l/min)"))
add("c_count", ProtoField.uint8("zozide.correction.count", "Count of points", base.DEC))

-- TimerConfigAllValue
add("t_start_order", ProtoField.uint8("zozide.timers.start_order", "Start Order", base.DEC))
add("t_prescaler", ProtoField.int32("zozide.timers.prescaler", "Prescaler", base.DEC))
add("t_period", ProtoField.int32("zozide.timers.period", "Period (ticks)", base.DEC))
add("t_clock_division", ProtoField.int32("zozide.timers.clock_division", "Clock Division", base.DEC))
add("t_name", ProtoField.stringz("zozide.timers.channel_name", "Name"))
add("t_polar", ProtoField.int32("zozide.timers.polar", "Polar (0/1)", base.DEC))
add("t_pulse", ProtoField.int32("zozide.timers.pulse", "Pulse (ticks)", base.DEC))
add("t_delay", ProtoField.int32("zozide.timers.delay", "Delay (ticks)", base.DEC))
add("t_en", ProtoField.uint8("zozide.timers.en", "En (0/1)", base.DEC))

local field_list = {}
for _, field in pairs(f) do
    field_list[#field_list + 1] = field
end
zozide.fields = field_list

-- Expert information
local e_bad_length = ProtoExpert.new("zozide.bad_length", "Datagram length does not match its command",
    expert.group.MALFORMED, expert.severity.ERROR)
local e_length_field = ProtoExpert.new("zozide.bad_length_field",
    "Header length field does not match the datagram length", expert.group.MALFORMED, expert.severity.WARN)
local e_short = ProtoExpert.new("zozide.short", "Datagram shorter than the 8-byte header",
    expert.group.MALFORMED, expert.severity.ERROR)
local e_unknown = ProtoExpert.new("zozide.unknown_command", "Unknown command code",
    expert.group.UNDECODED, expert.severity.WARN)
local e_error = ProtoExpert.new("zozide.error_status", "The controller reports an error",
    expert.group.RESPONSE_CODE, expert.severity.WARN)
zozide.experts = { e_bad_length, e_length_field, e_short, e_unknown, e_error }

-- ---------------------------------------------------------------------------------------------
-- Preferences: the controllers' UDP port(s)
-- ---------------------------------------------------------------------------------------------

local default_ports = "5000"
zozide.prefs.ports = Pref.range("Controller UDP ports", default_ports,
    "UDP port(s) the controllers listen on (network.ini); the tool's clients use the ports above",
    65535)

local registered_ports = nil
local port_ranges = {}

local function parse_ranges(text)
    local ranges = {}
    for part in string.gmatch(text or "", "[^,%s]+") do
        local low, high = string.match(part, "^(%d+)%-(%d+)$")
        if low then
            ranges[#ranges + 1] = { tonumber(low), tonumber(high) }
        elseif string.match(part, "^%d+$") then
            ranges[#ranges + 1] = { tonumber(part), tonumber(part) }
        end
    end
    return ranges
end

local function is_controller_port(port)
    for _, r in ipairs(port_ranges) do
        if port >= r[1] and port <= r[2] then
            return true
        end
    end
    return false
end

local function register_ports()
    local udp = DissectorTable.get("udp.port")
    if registered_ports then
        udp:remove(registered_ports, zozide)
    end
    registered_ports = zozide.prefs.ports
    port_ranges = parse_ranges(registered_ports)
    udp:add(registered_ports, zozide)
end

function zozide.prefs_changed()
    if registered_ports ~= zozide.prefs.ports then
        register_ports()
    end
end

-- ---------------------------------------------------------------------------------------------
-- Records
-- ---------------------------------------------------------------------------------------------

local function floats(tree, field, tvb, offset, count, stride, label)
    for i = 0, count - 1 do
        local item = tree:add_le(field, tvb(offset + stride * i, 4))
        if label and count > 1 then
            item:prepend_text(label .. " " .. (i + 1) .. ": ")
        end
    end
end

local records = {}

records.modepins = function(tree, tvb)
    for k = 0, 7 do
        tree:add_le(f.pin, tvb(8 + k, 1)):prepend_text("Switcher " .. (k + 1) .. ": ")
    end
end

records.dac = function(tree, tvb)
    tree:add_le(f.dac_code, tvb(8, 4))
end

records.switch = function(tree, tvb)
    tree:add_le(f.switch_state, tvb(8, 4))
end

records.level = function(tree, tvb)
    tree:add_le(f.level, tvb(8, 4))
end

records.resistor = function(tree, tvb)
    tree:add_le(f.level, tvb(8, 4))
    tree:add(f.resistor1, tvb(8, 1))
    tree:add(f.resistor2, tvb(9, 1))
end

records.position = function(tree, tvb)
    tree:add_le(f.pos_echo, tvb(8, 4))
    tree:add_le(f.pos_demand, tvb(12, 4))
end

records.testdynamic = function(tree, tvb)
    tree:add_le(f.td_sine_amp, tvb(8, 4))
    tree:add_le(f.td_sine_freq, tvb(12, 4))
    tree:add_le(f.td_sine_dur, tvb(16, 4))
    tree:add_le(f.td_m1_amp, tvb(20, 4))
    tree:add_le(f.td_m1_half, tvb(24, 4))
    tree:add_le(f.td_m2_amp, tvb(28, 4))
    tree:add_le(f.td_m2_half, tvb(32, 4))
end

records.ip = function(tree, tvb, answer)
    tree:add_le(f.ip_port, tvb(8, 2))
    tree:add(f.ip_address, tvb(10, 4))
    tree:add(f.ip_mac, tvb(14, 6))
    if answer then
        tree:add(f.ip_result, tvb(20, 1))
    end
end

records.task = function(tree, tvb, answer)
    tree:add_le(f.task_task, tvb(8, 4))
    if answer then
        tree:add_le(f.task_position, tvb(12, 4))
        tree:add_le(f.task_stroke_neg, tvb(16, 4))
        tree:add_le(f.task_stroke_pos, tvb(20, 4))
    end
end

records.device = function(tree, tvb)
    tree:add(f.dev_serial, tvb(8, 28))
    tree:add_le(f.dev_version, tvb(36, 2))
end

records.adc = function(tree, tvb)
    tree:add_le(f.adc_namp, tvb(8, 2))
    tree:add_le(f.adc_dos0, tvb(10, 2))
    tree:add_le(f.adc_dos1, tvb(12, 2))
    tree:add_le(f.adc_position, tvb(16, 4))
    tree:add_le(f.adc_pwm, tvb(20, 4))
    tree:add_le(f.adc_namp_ma, tvb(28, 4))
    tree:add_le(f.adc_dos_current, tvb(36, 4))
    tree:add(f.adc_status, tvb(41, 1))
    floats(tree, f.adc_ch_position, tvb, 44, 3, 4, "Channel")
    floats(tree, f.adc_ch_task, tvb, 56, 3, 4, "Channel")
    floats(tree, f.adc_ch_pid, tvb, 68, 3, 4, "Channel")
    floats(tree, f.adc_ch_error, tvb, 80, 3, 4, "Channel")
    tree:add(f.adc_flag, tvb(92, 1))
    tree:add_le(f.adc_power, tvb(96, 4))
    tree:add_le(f.adc_coil, tvb(120, 4))
    tree:add_le(f.adc_dos_supply, tvb(124, 4))
    local block = tvb(132, 2):le_uint()
    tree:add_le(f.adc_block, tvb(132, 2))
    if block <= 24 then
        local r1 = tree:add(zozide, tvb(136, 512), "Response channel 1, samples " .. (128 * block) .. ".."
            .. (128 * block + 127))
        floats(r1, f.adc_r1, tvb, 136, 128, 4)
        local r2 = tree:add(zozide, tvb(648, 512), "Response channel 2, samples " .. (128 * block) .. ".."
            .. (128 * block + 127))
        floats(r2, f.adc_r2, tvb, 648, 128, 4)
    end
end

records.settings = function(tree, tvb)
    for _, e in ipairs(settings_layout) do
        local field = f["s_" .. e[1]]
        for i = 0, e[5] - 1 do
            local range = tvb(e[4] + e[6] * i, e[3] == "f" and 4 or 1)
            local item = tree:add_le(field, range)
            if e[5] > 1 then
                item:prepend_text("[" .. (i + 1) .. "] ")
            end
        end
    end
end

records.correction = function(tree, tvb)
    for j = 0, 39 do
        local line = j < 20 and "Up Line" or "Down Line"
        local point = tree:add(zozide, tvb(8 + 12 * j, 12), line .. " point " .. (j % 20 + 1))
        point:add_le(f.c_current, tvb(8 + 12 * j, 4))
        point:add_le(f.c_oil_flow, tvb(12 + 12 * j, 4))
        point:add_le(f.c_correction, tvb(16 + 12 * j, 4))
    end
    tree:add_le(f.c_tilt, tvb(488, 4))
    tree:add_le(f.c_offset_y, tvb(492, 4))
    tree:add(f.c_count, tvb(496, 1))
end

records.timers = function(tree, tvb)
    for t = 0, 4 do
        tree:add(f.t_start_order, tvb(9 + t, 1)):prepend_text("Timer " .. (t + 1) .. ": ")
    end
    for t = 0, 4 do
        local base_offset = 16 + 144 * t
        local timer = tree:add(zozide, tvb(base_offset, 144), "Timer " .. (t + 1))
        timer:add_le(f.t_prescaler, tvb(base_offset, 4))
        timer:add_le(f.t_period, tvb(base_offset + 4, 4))
        timer:add_le(f.t_clock_division, tvb(base_offset + 8, 4))
        for c = 0, 3 do
            local ch = base_offset + 16 + 32 * c
            local channel = timer:add(zozide, tvb(ch, 32), "Channel " .. (c + 1))
            channel:add(f.t_name, tvb(ch, 16))
            channel:add_le(f.t_polar, tvb(ch + 16, 4))
            channel:add_le(f.t_pulse, tvb(ch + 20, 4))
            channel:add_le(f.t_delay, tvb(ch + 24, 4))
            channel:add(f.t_en, tvb(ch + 28, 1))
        end
    end
end

-- ---------------------------------------------------------------------------------------------
-- Dissector
-- ---------------------------------------------------------------------------------------------

function zozide.dissector(tvb, pinfo, tree)
    local size = tvb:len()
    pinfo.cols.protocol = "ZOZIDE"
    local root = tree:add(zozide, tvb(), "Zozide controller protocol")
    if size < 8 then
        root:add_proto_expert_info(e_short)
        pinfo.cols.info = "Malformed: " .. size .. " bytes"
        return size
    end

    local code = tvb(0, 2):le_uint()
    local length_field = tvb(2, 2):le_uint()
    local flags = tvb(4, 2):le_uint()
    local status = tvb(6, 2):le_uint()
    local answer
    if is_controller_port(pinfo.dst_port) then
        answer = false
    elseif is_controller_port(pinfo.src_port) then
        answer = true
    else
        answer = flags ~= 0 or status ~= 0
    end

    local header = root:add(zozide, tvb(0, 8), "Header")
    header:add_le(f.code, tvb(0, 2))
    local length_item = header:add_le(f.length, tvb(2, 2))
    header:add_le(f.flags, tvb(4, 2))
    local status_item = header:add_le(f.status, tvb(6, 2))
    root:add(f.direction, answer and "Answer" or "Command"):set_generated()

    local entry = commands[code % 256]
    local name = entry and entry.name or string.format("Unknown 0x%02x", code)
    root:add(f.command, name):set_generated()
    local info = (answer and "Answer " or "") .. name
    if status ~= 0 then
        info = info .. ", status " .. status .. " (" .. (status_names[status] or "controller error") .. ")"
        status_item:add_proto_expert_info(e_error)
    end
    pinfo.cols.info = info

    if length_field ~= size then
        length_item:add_proto_expert_info(e_length_field,
            "Header length field " .. length_field .. " but the datagram has " .. size .. " bytes")
    end
    if not entry then
        root:add_proto_expert_info(e_unknown)
        return size
    end
    root:add(f.expected, entry.length):set_generated()

    -- An error report may be the bare header; any other datagram has its command's length.
    local error_report = answer and status ~= 0 and size == 8
    if size ~= entry.length and not error_report then
        root:add_proto_expert_info(e_bad_length,
            name .. " has " .. entry.length .. " bytes, this datagram " .. size)
        pinfo.cols.info = info .. " [Malformed: " .. size .. " bytes, expected " .. entry.length .. "]"
        if size < entry.length then
            return size
        end
    end
    if status ~= 0 or (answer and flags == 1) then
        return size
    end

    local kind = answer and entry.answer or entry.command
    if kind == "header" then
        root:add(zozide, tvb(8, entry.length - 8), "Request: header only, the payload carries nothing")
    elseif kind and records[kind] then
        local payload = root:add(zozide, tvb(8, entry.length - 8), answer and "Answer record" or "Command record")
        records[kind](payload, tvb, answer)
    end
    return size
end

register_ports()
