"""Native messaging frames for the tests: a 32-bit little-endian byte count, then that
many bytes of UTF-8 JSON."""

import json
import struct

LENGTH = struct.Struct("<I")


def encode(message):
    """One frame holding `message` (an object, or bytes sent as they are)."""
    body = message if isinstance(message, bytes) else json.dumps(message).encode()
    return LENGTH.pack(len(body)) + body


def split(data):
    """The bodies of the whole frames at the start of `data`, and the bytes left over."""
    bodies = []
    while len(data) >= LENGTH.size:
        (length,) = LENGTH.unpack_from(data)
        if len(data) < LENGTH.size + length:
            break
        bodies.append(data[LENGTH.size:LENGTH.size + length])
        data = data[LENGTH.size + length:]
    return bodies, data


def decode_all(data):
    """Every whole frame in `data`, parsed; raises ValueError on bytes left over."""
    bodies, rest = split(data)
    if rest:
        raise ValueError(f"{len(rest)} bytes after the last whole frame")
    return [json.loads(body) for body in bodies]


def read(stream):
    """The next frame from a binary stream, parsed; None at the end of the input."""
    head = stream.read(LENGTH.size)
    if len(head) < LENGTH.size:
        return None
    (length,) = LENGTH.unpack(head)
    body = stream.read(length)
    if len(body) < length:
        raise ValueError(f"frame cut short: {len(body)} of {length} bytes")
    return json.loads(body)
