"""The DCP core against stand-in devices written with scapy, in network
namespaces joined by a veth pair, every frame we send decoded by tshark.

    /usr/bin/python3 test_dcp_netns.py PATH/TO/dcp_probe [PATH/TO/talvero-cli]

With talvero-cli, its DCP commands are run against the same stand-ins.

Needs root (it creates namespaces); exits 77 (skipped) with a message without
it. The namespaces go again in every outcome, a failing check included.
"""
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SKIPPED = 77
TAG = "tdcp%d" % os.getpid()
HOST_NS, DEVICE_NS = TAG + "h", TAG + "d"
HOST_IF, DEVICE_IF = "h" + TAG, "d" + TAG
STATION_MAC = "02:aa:00:00:00:01"
failures = []


def run(*args, check=True, **kwargs):
    return subprocess.run(args, check=check, capture_output=True, text=True, **kwargs)


def in_ns(ns, *args):
    return ("ip", "netns", "exec", ns) + args


def check(condition, what):
    print(("ok    " if condition else "FAIL  ") + what, flush=True)
    if not condition:
        failures.append(what)


def create_namespaces():
    run("ip", "netns", "add", HOST_NS)
    run("ip", "netns", "add", DEVICE_NS)
    run("ip", "link", "add", HOST_IF, "netns", HOST_NS, "address", STATION_MAC, "type", "veth",
        "peer", "name", DEVICE_IF, "netns", DEVICE_NS)
    for ns, iface in ((HOST_NS, HOST_IF), (DEVICE_NS, DEVICE_IF)):
        run(*in_ns(ns, "ip", "link", "set", iface, "up"))
        # No IPv6 chatter on the link, only what the test sends.
        run(*in_ns(ns, "sysctl", "-q", "-w", "net.ipv6.conf.%s.disable_ipv6=1" % iface), check=False)


def remove_namespaces():
    for ns in (HOST_NS, DEVICE_NS):
        subprocess.run(("ip", "netns", "del", ns), capture_output=True)


def device(n, **extra):
    entry = {"mac": "02:00:00:00:%02x:%02x" % (n >> 8, n & 0xFF), "name": "plc-%d" % n,
             "ip": "10.7.%d.%d" % (n >> 8, n & 0xFF), "mask": "255.255.0.0", "gateway": "10.7.0.254",
             "vendor": 0x0123, "device": 0x0400 + (n & 0xFF), "type": "GX40215"}
    entry.update(extra)
    return entry


class StandIns:
    def __init__(self, workdir, devices):
        self.devices_path = os.path.join(workdir, "devices.json")
        self.log_path = os.path.join(workdir, "sets.jsonl")
        ready = os.path.join(workdir, "ready")
        for path in (self.log_path, ready):
            if os.path.exists(path):
                os.remove(path)
        with open(self.devices_path, "w") as out:
            json.dump(devices, out)
        self.process = subprocess.Popen(in_ns(DEVICE_NS, "/usr/bin/python3", os.path.join(HERE, "dcp_standins.py"),
                                              DEVICE_IF, self.devices_path, self.log_path, ready))
        wait_for(lambda: os.path.exists(ready), "the stand-ins to listen")

    def sets(self):
        if not os.path.exists(self.log_path):
            return []
        with open(self.log_path) as source:
            return [json.loads(line) for line in source]

    def stop(self):
        self.process.send_signal(signal.SIGTERM)
        self.process.wait(10)


def wait_for(condition, what, seconds=30):
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            raise RuntimeError("timed out waiting for " + what)
        time.sleep(0.05)


def probe(binary, *args):
    return run(*in_ns(HOST_NS, binary, args[0], HOST_IF, *args[1:]), check=False)


def discovered(output):
    devices, extra = {}, {}
    for line in output.splitlines():
        fields = line.split("\t")
        if len(fields) == 2:
            extra[fields[0]] = int(fields[1])
        else:
            check(fields[0] not in devices, "device %s listed once" % fields[0])
            devices[fields[0]] = fields
    return devices, extra


def test_identify(binary, workdir):
    plain = [device(n, delay_ms=d) for n, d in ((1, 0), (2, 150), (3, 420), (4, 40))]
    tagged = device(5, vlan=5, delay_ms=90)
    lying = device(6, lying_length=True, delay_ms=60)
    silent = device(7, silent=True)
    standins = StandIns(workdir, plain + [tagged, lying, silent])
    try:
        result = probe(binary, "discover", "1000")
        check(result.returncode == 0, "discover exits 0 (%s)" % result.stderr.strip())
        devices, extra = discovered(result.stdout)
        expected = plain + [tagged]
        check(sorted(devices) == sorted(d["mac"] for d in expected),
              "the answering devices, the tagged one included, and no other: %s" % sorted(devices))
        for entry in expected:
            fields = devices.get(entry["mac"])
            want = [entry["mac"], entry["name"], entry["ip"], entry["mask"], entry["gateway"], "%04x" % entry["vendor"],
                    "%04x" % entry["device"], "1", entry["type"]]
            check(fields == want, "fields of %s: %s" % (entry["mac"], fields))
        check(extra.get("malformed") == 1, "the answer with the lying block length is skipped and counted")
        check(extra.get("elapsed", 0) < 1000 + 300, "the wait ends with its limit (%s ms)" % extra.get("elapsed"))
    finally:
        standins.stop()


def test_sets(binary, workdir):
    good, refusing, silent = device(1), device(2, set_error=6), device(3, silent=True)
    standins = StandIns(workdir, [good, refusing, silent])
    try:
        cases = [
            (("set-name", good["mac"], "line-1.cell-2", "temporary"), 0,
             {"option": 2, "sub_option": 2, "block_qualifier": 0, "name_of_station": "line-1.cell-2",
              "block_length": 2 + len("line-1.cell-2")}),
            (("set-ip", good["mac"].replace(":", "-").upper(), "192.168.40.11", "255.255.255.0", "192.168.40.1",
              "permanent"), 0,
             {"option": 1, "sub_option": 2, "block_qualifier": 1, "ip": "192.168.40.11", "netmask": "255.255.255.0",
              "gateway": "192.168.40.1", "block_length": 14}),
            (("signal", good["mac"]), 0,
             {"option": 5, "sub_option": 3, "block_qualifier": 0, "signal_value": 0x0100, "block_length": 4}),
            (("set-name", refusing["mac"], "plc-2", "permanent"), 1,
             {"option": 2, "sub_option": 2, "block_qualifier": 1, "name_of_station": "plc-2"}),
            (("set-name", silent["mac"], "plc-3", "permanent"), 1,
             {"option": 2, "sub_option": 2, "name_of_station": "plc-3"}),
        ]
        for args, code, fields in cases:
            before = len(standins.sets())
            result = probe(binary, *args)
            check(result.returncode == code, "%s exits %d (%s)" % (" ".join(args), code, result.stderr.strip()))
            wait_for(lambda: len(standins.sets()) > before, "the stand-in to log the request", 5)
            received = standins.sets()[before]
            check(received["service_id"] == 4 and received["service_type"] == 0, "a Set request")
            check(received["source"] == STATION_MAC, "sent from the interface's MAC")
            check(received["destination"].lower() == args[1].replace("-", ":").lower(), "sent to the device")
            for key, value in fields.items():
                check(received.get(key) == value, "%s: %s is %r (scapy read %r)" % (args[0], key, value,
                                                                                   received.get(key)))
        refused = probe(binary, "set-name", refusing["mac"], "plc-2", "permanent")
        check("in operation, set not possible" in refused.stderr, "the BlockError is named: " + refused.stderr.strip())
        unanswered = probe(binary, "set-name", silent["mac"], "plc-3", "permanent")
        check("did not answer" in unanswered.stderr, "silence is said: " + unanswered.stderr.strip())
        before = len(standins.sets())
        invalid = probe(binary, "set-name", good["mac"], "Not_A_Name", "permanent")
        time.sleep(0.3)
        check(invalid.returncode == 1 and len(standins.sets()) == before, "an invalid name is never sent")
    finally:
        standins.stop()


def test_interfaces_and_rights(binary):
    listed = run(*in_ns(HOST_NS, binary, "interfaces"), check=False)
    check(listed.returncode == 0 and listed.stdout.split() == [HOST_IF, STATION_MAC, "-"],
          "the one candidate is the veth end, with its MAC and no IPv4: %r" % listed.stdout)
    # Without CAP_NET_RAW, as a user without rights: the message says what is missing and how to grant it.
    unprivileged = run(*in_ns(HOST_NS, "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                              "--inh-caps=-all", binary, "discover", HOST_IF, "100"), check=False)
    check(unprivileged.returncode == 1 and "CAP_NET_RAW" in unprivileged.stderr
          and "setcap cap_net_raw+ep" in unprivileged.stderr,
          "without the capability: " + unprivileged.stderr.strip())


def test_scale(binary, workdir):
    count, listen = 250, 2000
    standins = StandIns(workdir, [device(n) for n in range(1, count + 1)])
    try:
        result = probe(binary, "discover", str(listen))
        devices, extra = discovered(result.stdout)
        check(result.returncode == 0 and len(devices) == count,
              "%d stand-ins found once each: %d in %s ms" % (count, len(devices), extra.get("elapsed")))
        print("scale: %d devices, listened %d ms (answers spread over %d ms), found %d"
              % (count, extra.get("elapsed", -1), listen // 2, len(devices)), flush=True)
    finally:
        standins.stop()


def cli(binary, *args, app_dir=None):
    options = ("--app-dir", app_dir) if app_dir else ()
    return run(*in_ns(HOST_NS, binary, *options, *args), check=False)


def check_exit(result, code, what):
    check(result.returncode == code, "%s exits %d (%s)" % (what, code, result.stderr.strip()))


def received_set(standins, before, what):
    """The one Set request the stand-ins logged since `before` requests."""
    wait_for(lambda: len(standins.sets()) > before, "the stand-in to log the request of " + what, 5)
    received = standins.sets()[before]
    check(received["service_id"] == 4 and received["service_type"] == 0 and received["source"] == STATION_MAC,
          "%s: a Set request from the interface's MAC" % what)
    return received


def check_set(received, destination, fields, what):
    check(received["destination"].lower() == destination, "%s: sent to %s" % (what, destination))
    for key, value in fields.items():
        check(received.get(key) == value, "%s: %s is %r (scapy read %r)" % (what, key, value, received.get(key)))


def test_cli_discover(binary, workdir):
    nobody = cli(binary, "discover", "--timeout", "300")
    check(nobody.returncode == 0 and nobody.stdout == "" and "No device answered on %s" % HOST_IF in nobody.stderr,
          "discover with nobody there exits 0 and says so: %r" % nobody.stderr)
    plain = [device(n, delay_ms=d) for n, d in ((1, 0), (2, 150), (3, 420))]
    tagged = device(5, vlan=5, delay_ms=90, type="GX40215 gateway")
    expected = plain + [tagged]
    standins = StandIns(workdir, expected + [device(6, lying_length=True, delay_ms=60), device(7, silent=True)])
    try:
        text = cli(binary, "discover", "--interface", HOST_IF, "--timeout", "1000")
        check_exit(text, 0, "discover")
        lines = {line.split("  ")[0]: line for line in text.stdout.splitlines()}
        check(len(lines) == len(text.stdout.splitlines()) == len(expected), "one line per device: %r" % text.stdout)
        for entry in expected:
            want = "  ".join((entry["mac"], entry["name"], "%s/%s/%s" % (entry["ip"], entry["mask"], entry["gateway"]),
                              "%04x:%04x" % (entry["vendor"], entry["device"]), entry["type"]))
            check(lines.get(entry["mac"]) == want, "discover line %r" % lines.get(entry["mac"]))
        check("1 answer was malformed and skipped." in text.stderr, "the malformed answer is counted: %r" % text.stderr)

        answer = cli(binary, "discover", "--json", "--timeout", "1000")
        check_exit(answer, 0, "discover --json")
        found = json.loads(answer.stdout)
        check(found["interface"] == HOST_IF and found["malformed"] == 1, "the interface and the malformed count")
        devices = {entry["mac"]: entry for entry in found["devices"]}
        check(sorted(devices) == sorted(d["mac"] for d in expected), "the devices in JSON: %s" % sorted(devices))
        for entry in expected:
            check(devices.get(entry["mac"]) == {
                "mac": entry["mac"], "name": entry["name"], "ip": entry["ip"], "mask": entry["mask"],
                "gateway": entry["gateway"], "ipOrigin": "set", "ipConflict": False, "vendorId": entry["vendor"],
                "deviceId": entry["device"], "deviceRole": 1, "role": "IO device", "type": entry["type"]},
                "JSON of %s: %s" % (entry["mac"], devices.get(entry["mac"])))
    finally:
        standins.stop()


def make_configuration(binary, workdir, name, assignments):
    app_dir = os.path.join(workdir, "app")
    os.makedirs(app_dir, exist_ok=True)
    for args in (("new", name), ("set", name) + assignments):
        made = run(binary, "--app-dir", app_dir, *args, check=False)
        if made.returncode != 0:
            raise RuntimeError("talvero-cli %s: %s" % (" ".join(args), made.stderr))
    return app_dir


def test_cli_sets(binary, workdir):
    good, refusing, silent = device(1), device(2, set_error=6), device(3, silent=True)
    app_dir = make_configuration(binary, workdir, "Line 1", (
        "PROFINET_NAME_STA=gw-line1", "PROFINET_IP1=192", "PROFINET_IP2=168", "PROFINET_IP3=0", "PROFINET_IP4=11",
        "PROFINET_SM3=255", "PROFINET_SM4=0", "PROFINET_EN_GAT=1", "PROFINET_GAT3=0",
        "PROFINET_GAT4=1"))
    standins = StandIns(workdir, [good, refusing, silent])
    try:
        cases = [
            (("signal", good["mac"].upper()), "%s: flashes its LED" % good["mac"],
             [{"option": 5, "sub_option": 3, "block_qualifier": 0, "signal_value": 0x0100, "block_length": 4}]),
            (("set-name", good["mac"], "line-1.cell-2", "--temporary"),
             "%s: name of station line-1.cell-2 (temporary)" % good["mac"],
             [{"option": 2, "sub_option": 2, "block_qualifier": 0, "name_of_station": "line-1.cell-2",
               "block_length": 2 + len("line-1.cell-2")}]),
            (("set-ip", good["mac"].replace(":", "-").upper(), "192.168.40.11", "255.255.255.0", "192.168.40.1"),
             "%s: IP suite 192.168.40.11/255.255.255.0/192.168.40.1 (permanent)" % good["mac"],
             [{"option": 1, "sub_option": 2, "block_qualifier": 1, "ip": "192.168.40.11", "netmask": "255.255.255.0",
               "gateway": "192.168.40.1", "block_length": 14}]),
            (("set-ip", good["mac"], "10.1.2.3", "255.255.0.0", "--temporary"),
             "%s: IP suite 10.1.2.3/255.255.0.0/0.0.0.0 (temporary)" % good["mac"],
             [{"option": 1, "sub_option": 2, "block_qualifier": 0, "ip": "10.1.2.3", "netmask": "255.255.0.0",
               "gateway": "0.0.0.0"}]),
            (("commission", "Line 1", "--mac", good["mac"]),
             "%s: name of station gw-line1 (permanent)\n%s: IP suite 192.168.0.11/255.255.255.0/192.168.0.1 "
             "(permanent)" % (good["mac"], good["mac"]),
             [{"option": 2, "sub_option": 2, "block_qualifier": 1, "name_of_station": "gw-line1"},
              {"option": 1, "sub_option": 2, "block_qualifier": 1, "ip": "192.168.0.11", "netmask": "255.255.255.0",
               "gateway": "192.168.0.1"}]),
        ]
        for args, said, requests in cases:
            before = len(standins.sets())
            result = cli(binary, *args, app_dir=app_dir)
            check_exit(result, 0, " ".join(args))
            check(result.stdout == said + "\n", "%s says %r" % (args[0], result.stdout))
            for n, fields in enumerate(requests):
                check_set(received_set(standins, before + n, args[0]), good["mac"], fields, args[0])

        before = len(standins.sets())
        refused = cli(binary, "commission", "Line 1", "--mac", refusing["mac"], "--temporary", app_dir=app_dir)
        check_exit(refused, 1, "commission on a refusing device")
        check(refused.stderr == 'the device %s refused to take the name of station "gw-line1": in operation, set not '
              'possible\n' % refusing["mac"] and refused.stdout == "", "the BlockError is named: %r" % refused.stderr)
        check_set(received_set(standins, before, "commission"), refusing["mac"],
                  {"option": 2, "sub_option": 2, "block_qualifier": 0, "name_of_station": "gw-line1"}, "commission")
        time.sleep(0.3)
        check(len(standins.sets()) == before + 1, "commission stops at the refused name")

        unanswered = cli(binary, "signal", silent["mac"])
        check_exit(unanswered, 1, "signal to a silent device")
        check("did not answer" in unanswered.stderr, "silence is said: %r" % unanswered.stderr)
        before = len(standins.sets())
        invalid = cli(binary, "set-name", good["mac"], "Not_A_Name")
        time.sleep(0.3)
        check(invalid.returncode == 1 and len(standins.sets()) == before, "an invalid name is never sent")
    finally:
        standins.stop()


def test_cli_interfaces(binary):
    listed = cli(binary, "interfaces")
    check(listed.returncode == 0 and listed.stdout == "%s  %s  -\n" % (HOST_IF, STATION_MAC),
          "interfaces lists the veth end: %r" % listed.stdout)
    unprivileged = run(*in_ns(HOST_NS, "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                              "--inh-caps=-all", binary, "discover", "--timeout", "100"), check=False)
    check(unprivileged.returncode == 1 and "CAP_NET_RAW" in unprivileged.stderr
          and "setcap cap_net_raw+ep" in unprivileged.stderr and unprivileged.stdout == "",
          "talvero-cli without the capability: " + unprivileged.stderr.strip())
    # A second candidate: now the interface must be named.
    extra = "x" + TAG
    run("ip", "link", "add", extra, "netns", HOST_NS, "type", "veth", "peer", "name", "y" + TAG, "netns", DEVICE_NS)
    run(*in_ns(HOST_NS, "ip", "link", "set", extra, "up"))
    try:
        several = cli(binary, "signal", "02:00:00:00:00:01")
        named = several.stderr.removeprefix("several interfaces are up, choose one of: ").strip().split(", ")
        check(several.returncode == 1 and sorted(named) == sorted((HOST_IF, extra)),
              "without --interface and two candidates, both are listed: %r" % several.stderr)
    finally:
        run(*in_ns(HOST_NS, "ip", "link", "del", extra), check=False)


def find_field(tree, name):
    """The first value of field `name` anywhere in tshark's JSON tree."""
    if isinstance(tree, dict):
        for key, value in tree.items():
            if key == name:
                return value
            found = find_field(value, name)
            if found is not None:
                return found
    elif isinstance(tree, list):
        for value in tree:
            found = find_field(value, name)
            if found is not None:
                return found
    return None


def check_capture(capture):
    decoded = run("tshark", "-r", capture, "-Y", "pn_dcp && eth.src == %s" % STATION_MAC, "-T", "json").stdout
    frames = json.loads(decoded or "[]")
    check(len(frames) > 0, "tshark decoded %d of our frames as PN-DCP" % len(frames))
    text = json.dumps(frames)
    check("_ws.malformed" not in text and "_ws.expert" not in text, "no malformed or expert mark in our frames")
    seen = set()
    for frame in frames:
        layers = frame["_source"]["layers"]
        dcp = layers.get("pn_dcp", {})
        service = dcp.get("pn_dcp.service_id")
        seen.add(service)
        frame_id = find_field(layers, "pn_rt.frame_id")
        if service == "5":
            check(frame_id in ("0xfefe", "65278") and layers["eth"]["eth.dst"] == "01:0e:cf:00:00:00",
                  "Identify goes to the multicast address with FrameID 0xfefe (%s)" % frame_id)
            check(dcp.get("pn_dcp.response_delay") not in (None, "0"), "Identify carries a response delay")
        elif service == "4":
            check(frame_id in ("0xfefd", "65277"), "a Set goes with FrameID 0xfefd (%s)" % frame_id)
    check(seen == {"4", "5"}, "both Identify and Set were decoded: %s" % sorted(seen))


def main():
    if os.geteuid() != 0:
        print("skipped: creating network namespaces needs root (CI runs as root)")
        return SKIPPED
    missing = [tool for tool in ("ip", "tshark") if not shutil.which(tool)]
    if missing or subprocess.run(("/usr/bin/python3", "-c", "import scapy.contrib.pnio_dcp"),
                                 capture_output=True).returncode != 0:
        print("skipped: needs iproute2, tshark and python3-scapy (scripts/test installs them)")
        return SKIPPED
    binary = os.path.abspath(sys.argv[1])
    tool = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else None
    random.seed(25)
    workdir = tempfile.mkdtemp(prefix="dcp-netns-")
    capture = os.path.join(workdir, "sent.pcapng")
    dumpcap = None
    try:
        create_namespaces()
        dumpcap = subprocess.Popen(in_ns(HOST_NS, "tshark", "-q", "-i", HOST_IF, "-w", capture,
                                         "-f", "ether src %s" % STATION_MAC), stderr=subprocess.PIPE, text=True)
        wait_for(lambda: os.path.exists(capture) and os.path.getsize(capture) > 0, "the capture to start")
        test_interfaces_and_rights(binary)
        test_identify(binary, workdir)
        test_sets(binary, workdir)
        test_scale(binary, workdir)
        if tool:
            test_cli_interfaces(tool)
            test_cli_discover(tool, workdir)
            test_cli_sets(tool, workdir)
        time.sleep(0.5)
        dumpcap.send_signal(signal.SIGINT)
        dumpcap.wait(10)
        dumpcap = None
        check_capture(capture)
    finally:
        if dumpcap is not None:
            dumpcap.kill()
            dumpcap.wait()
        remove_namespaces()
        shutil.rmtree(workdir, ignore_errors=True)
    left = run("ip", "netns", "list").stdout
    check(TAG not in left, "the namespaces are gone")
    print("%d failed" % len(failures) if failures else "all passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
