"""Stand-in PROFINET IO devices built with scapy's DCP layers.

Run by /usr/bin/python3 inside the devices' network namespace:
    dcp_standins.py IFACE DEVICES.json LOG.jsonl READY_FILE

Each device of DEVICES.json answers Identify All after its delay (or a random
one within the request's response-delay window), optionally with an 802.1Q tag
or a block length that lies; a Set addressed to it is decoded by scapy, written
to LOG as one JSON line and answered with the device's BlockError, unless the
device is silent.
"""
import heapq
import json
import random
import sys
import threading
import time

from scapy.all import Ether, Dot1Q, Raw, conf, raw
from scapy.contrib.pnio import ProfinetIO
from scapy.contrib.pnio_dcp import (ProfinetDCP, DCPNameOfStationBlock, DCPIPBlock, DCPDeviceIDBlock,
                                    DCPDeviceRoleBlock, DCPManufacturerSpecificBlock, DCPControlBlock)

IDENTIFY_REQUEST, IDENTIFY_RESPONSE, GET_SET = 0xFEFE, 0xFEFF, 0xFEFD


def identify_answer(device, station_mac, xid):
    # Each block is built on its own with its length and padding given: stacked
    # with "/", or left to compute them, this scapy counts the later blocks into
    # a block's length and pads blocks of even length too.
    name, kind = device["name"].encode(), device["type"].encode()
    blocks = b"".join(raw(block) for block in (
        DCPNameOfStationBlock(name_of_station=name, padding=b"\0" * (len(name) % 2)),
        DCPIPBlock(block_info=1, ip=device["ip"], netmask=device["mask"], gateway=device["gateway"],
                   dcp_block_length=14, padding=b""),
        DCPDeviceIDBlock(vendor_id=device["vendor"], device_id=device["device"], dcp_block_length=6, padding=b""),
        DCPDeviceRoleBlock(device_role_details=1, dcp_block_length=4, padding=b""),
        DCPManufacturerSpecificBlock(device_vendor_value=kind, dcp_block_length=2 + len(kind),
                                     padding=b"\0" * (len(kind) % 2))))
    dcp = ProfinetDCP(service_id=5, service_type=1, xid=xid, dcp_data_length=len(blocks)) / Raw(blocks)
    ether = Ether(dst=station_mac, src=device["mac"], type=0x8100 if device.get("vlan") else 0x8892)
    if device.get("vlan"):
        ether = ether / Dot1Q(vlan=device["vlan"], type=0x8892)
    frame = bytearray(raw(ether / ProfinetIO(frameID=IDENTIFY_RESPONSE) / dcp))
    if device.get("lying_length"):
        # The first block (name of station) claims far more bytes than follow.
        offset = 14 + (4 if device.get("vlan") else 0) + 2 + 10 + 2
        frame[offset:offset + 2] = (0x0400).to_bytes(2, "big")
    return bytes(frame)


def set_request_fields(pdu):
    dcp = pdu[ProfinetDCP]
    fields = {"service_id": dcp.service_id, "service_type": dcp.service_type, "xid": dcp.xid,
              "option": dcp.option, "sub_option": dcp.sub_option, "block_length": dcp.dcp_block_length,
              "block_qualifier": dcp.block_qualifier, "source": pdu[Ether].src, "destination": pdu[Ether].dst}
    if dcp.option == 2 and dcp.sub_option == 2:
        fields["name_of_station"] = dcp.name_of_station.decode("latin-1")
    elif dcp.option == 1 and dcp.sub_option == 2:
        fields.update(ip=dcp.ip, netmask=dcp.netmask, gateway=dcp.gateway)
    elif dcp.option == 5:
        # scapy has no field for the signal value: the two bytes behind the qualifier.
        data = raw(dcp)[16:18]
        fields["signal_value"] = int.from_bytes(data, "big")
    return fields


class Segment:
    def __init__(self, iface, devices, log_path):
        self.socket = conf.L2socket(iface=iface)
        self.devices = {device["mac"].lower(): device for device in devices}
        # Built once: scapy takes milliseconds a frame, too slow for hundreds of
        # answers within a window. An answer is its template with the
        # station's MAC and the request's Xid put in.
        self.templates = {mac: identify_answer(device, "00:00:00:00:00:00", 0)
                          for mac, device in self.devices.items() if not device.get("silent")}
        self.log = open(log_path, "a", buffering=1)
        self.queue = []
        self.ready = threading.Condition()
        threading.Thread(target=self.send_when_due, daemon=True).start()

    def schedule(self, delay, frame):
        with self.ready:
            heapq.heappush(self.queue, (time.monotonic() + delay, id(frame), frame))
            self.ready.notify()

    def send_when_due(self):
        while True:
            with self.ready:
                while not self.queue or self.queue[0][0] > time.monotonic():
                    self.ready.wait(None if not self.queue else self.queue[0][0] - time.monotonic())
                _, _, frame = heapq.heappop(self.queue)
            self.socket.send(frame)

    def handle(self, frame):
        if Ether not in frame or ProfinetIO not in frame or ProfinetDCP not in frame:
            return
        frame_id = frame[ProfinetIO].frameID
        dcp = frame[ProfinetDCP]
        if frame_id == IDENTIFY_REQUEST and dcp.service_type == 0:
            window = max(1, dcp.reserved) * 0.010  # the ResponseDelayFactor
            station = bytes.fromhex(frame[Ether].src.replace(":", ""))
            for mac, template in self.templates.items():
                device = self.devices[mac]
                delay = device.get("delay_ms", random.uniform(0, window * 1000)) / 1000
                xid_at = 14 + (4 if device.get("vlan") else 0) + 2 + 2
                answer = station + template[6:xid_at] + dcp.xid.to_bytes(4, "big") + template[xid_at + 4:]
                self.schedule(delay, answer)
        elif frame_id == GET_SET and dcp.service_id == 4 and dcp.service_type == 0:
            device = self.devices.get(frame[Ether].dst.lower())
            if device is None:
                return
            self.log.write(json.dumps(set_request_fields(frame)) + "\n")
            if device.get("silent"):
                return
            answer = (Ether(dst=frame[Ether].src, src=device["mac"]) / ProfinetIO(frameID=GET_SET) /
                      ProfinetDCP(service_id=4, service_type=1, xid=dcp.xid) /
                      DCPControlBlock(response=dcp.option, response_sub_option=dcp.sub_option,
                                      block_error=device.get("set_error", 0), dcp_block_length=3))
            self.schedule(0, raw(answer))


def main():
    iface, devices_path, log_path, ready_path = sys.argv[1:5]
    with open(devices_path) as source:
        devices = json.load(source)
    segment = Segment(iface, devices, log_path)
    listener = conf.L2listen(iface=iface)
    with open(ready_path, "w") as ready:
        ready.write("ready\n")
    while True:
        frame = listener.recv()
        if frame is not None and frame.haslayer(Ether) and frame[Ether].src.lower() not in segment.devices:
            segment.handle(frame)


if __name__ == "__main__":
    main()
