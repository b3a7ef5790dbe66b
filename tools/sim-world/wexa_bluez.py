'''A mock BlueZ for the simulated Bluetooth world of the WEXA configuration utility.

It extends dbusmock's bluez5 template (its object manager, its adapter) with what bluetoothd 5.66 does
for the calls the utility makes, each point following the bluetoothd function named beside it: the
agent and profile managers per client, discovery with signal strengths, pairing through the calling
client's agent, the Serial Port profile connection, which hands the client one end of a socket pair
whose other end a simulated robot serves (wexa-robot-sim --stream-fd), and BlueZ stopping and
coming back. The methods of bluetoothd's own objects are answered from a message filter, so that
an answer can wait (for an agent, for a robot) while the mock serves other calls.

Robots are scripted through org.wexa.SimWorld on /, under the bus name org.wexa.SimWorld, which stays
on the bus while org.bluez is gone.

Parameters (JSON): {"robot": "/path/to/wexa-robot-sim", "robots": [{"address", "name", "behaviour"}]}.
'''

import os
import signal
import socket
import subprocess

import dbus
import dbus.exceptions
import dbus.lowlevel
import dbus.service
from gi.repository import GLib

from dbusmock import OBJECT_MANAGER_IFACE, mockobject
from dbusmock.templates import bluez5

BUS_NAME = bluez5.BUS_NAME
MAIN_OBJ = bluez5.MAIN_OBJ
SYSTEM_BUS = True
IS_OBJECT_MANAGER = True

WORLD_NAME = 'org.wexa.SimWorld'
WORLD_IFACE = 'org.wexa.SimWorld'
DEVICE_IFACE = bluez5.DEVICE_IFACE
ADAPTER_IFACE = bluez5.ADAPTER_IFACE
AGENT_MANAGER_IFACE = bluez5.AGENT_MANAGER_IFACE
PROFILE_MANAGER_IFACE = bluez5.PROFILE_MANAGER_IFACE
AGENT_IFACE = 'org.bluez.Agent1'
PROFILE_IFACE = 'org.bluez.Profile1'
SERIAL_PORT_UUID = '00001101-0000-1000-8000-00805f9b34fb'
ADAPTER = 'hci0'
ADAPTER_PATH = '/org/bluez/' + ADAPTER
# src/agent.c, REQUEST_TIMEOUT: how long bluetoothd waits for an agent's answer.
AGENT_TIMEOUT_S = 60
# src/device.c, RSSI_THRESHOLD: smaller changes of the signal strength are not reported.
RSSI_THRESHOLD = 8
# How long a robot program may take to say it serves its stream.
ROBOT_START_S = 20


def _device_path(address):
    # src/device.c, device_new: the object path holds the address with underscores.
    return ADAPTER_PATH + '/dev_' + address.upper().replace(':', '_')


class Robot:
    '''A robot in the air, and what bluetoothd knows of it (its device object, its bond).'''

    def __init__(self, address, name, behaviour):
        self.address = address.upper()
        self.behaviour = {key: (list(value) if isinstance(value, dbus.Array) else value)
                          for key, value in behaviour.items()}
        self.name = name if self.behaviour.get('named', True) else None
        self.in_range = bool(self.behaviour.get('in_range', True))
        self.rssi = int(self.behaviour.get('rssi', -60))
        self.paired = bool(self.behaviour.get('paired', False))
        self.stale_link = bool(self.behaviour.get('stale_link', False))
        self.path = _device_path(self.address)
        self.bonding = None
        self.connecting = None

    def serial(self):
        return bool(self.behaviour.get('serial', True))

    def alias(self):
        # src/device.c, dev_property_get_alias: without a name the alias is the address with dashes.
        return self.name if self.name else self.address.replace(':', '-')

    def device(self):
        return mockobject.objects.get(self.path)


class Link:
    '''bluetoothd's side of one profile connection (src/profile.c, struct ext_io): its own copy of the
    socket, watched for the robot's hang-up, until the link ends.'''

    def __init__(self, robot, owner, profile_path, copy, process):
        self.robot = robot
        self.owner = owner
        self.profile_path = profile_path
        self.copy = copy
        self.process = process
        self.connected = False
        self.watch = GLib.io_add_watch(copy.fileno(), GLib.PRIORITY_DEFAULT,
                                       GLib.IO_HUP | GLib.IO_ERR | GLib.IO_NVAL, self._hung_up)

    def _hung_up(self, _fd, _condition):
        # src/profile.c, ext_io_disconnected: the remote hung up; bluetoothd drops its copy.
        self.watch = None
        end_link(self)
        return False


class World:
    '''What bluetoothd keeps while it runs: the agents and profiles of its clients (by bus name),
    its profile connections, and whether it is on the bus at all.'''

    def __init__(self):
        self.mock = None
        self.bus = None
        self.world_name = None
        self.robot_program = None
        self.running = True
        self.discovering = False
        self.discovery_clients = set()
        self.robots = {}
        self.agents = {}
        self.default_agent = None
        self.profiles = {}
        self.links = []
        self.processes = set()


world = World()


def _reply(message, signature=None, values=()):
    reply = dbus.lowlevel.MethodReturnMessage(message)
    if signature:
        reply.append(*values, signature=signature)
    world.bus.send_message(reply)


def _error(message, name, text):
    world.bus.send_message(dbus.lowlevel.ErrorMessage(message, name, text))


def _bluez_error(message, name, text):
    _error(message, 'org.bluez.Error.' + name, text)


def _emit(path, interface, changed, invalidated=()):
    obj = mockobject.objects.get(path)
    if obj is None:
        return
    for name, value in changed.items():
        obj.props[interface][name] = value
    for name in invalidated:
        obj.props[interface].pop(name, None)
    obj.EmitSignal(dbus.PROPERTIES_IFACE, 'PropertiesChanged', 'sa{sv}as', [
        interface, dbus.Dictionary(changed, signature='sv'), dbus.Array(invalidated, signature='s')])


def _proxy(owner, path, interface):
    return dbus.Interface(world.bus.get_object(owner, path, introspect=False), interface)


def _ignore(*_args):
    pass


# Robots and their device objects.

def _device_properties(robot, heard):
    properties = {
        'Address': dbus.String(robot.address, variant_level=1),
        'AddressType': dbus.String('public', variant_level=1),
        'Alias': dbus.String(robot.alias(), variant_level=1),
        'Class': dbus.UInt32(0, variant_level=1),
        'Paired': dbus.Boolean(robot.paired, variant_level=1),
        'Trusted': dbus.Boolean(False, variant_level=1),
        'Blocked': dbus.Boolean(False, variant_level=1),
        'LegacyPairing': dbus.Boolean(False, variant_level=1),
        'Connected': dbus.Boolean(False, variant_level=1),
        'UUIDs': dbus.Array(_uuids(robot), signature='s', variant_level=1),
        'Adapter': dbus.ObjectPath(ADAPTER_PATH, variant_level=1),
        'ServicesResolved': dbus.Boolean(False, variant_level=1),
    }
    # src/device.c: Name and RSSI are optional properties, absent while unknown.
    if robot.name:
        properties['Name'] = dbus.String(robot.name, variant_level=1)
    if heard:
        properties['RSSI'] = dbus.Int16(robot.rssi, variant_level=1)
    return properties


def _uuids(robot):
    return [SERIAL_PORT_UUID] if robot.paired and robot.serial() else []


def _create_device(robot, heard):
    properties = _device_properties(robot, heard)
    world.mock.AddObject(robot.path, DEVICE_IFACE, properties, [])
    world.mock.EmitSignal(OBJECT_MANAGER_IFACE, 'InterfacesAdded', 'oa{sa{sv}}', [
        dbus.ObjectPath(robot.path), {DEVICE_IFACE: properties}])


def _remove_device(robot, announce=True):
    if robot.device() is None:
        return
    world.mock.RemoveObject(robot.path)
    if announce:
        world.mock.EmitSignal(OBJECT_MANAGER_IFACE, 'InterfacesRemoved', 'oas', [
            dbus.ObjectPath(robot.path), dbus.Array([DEVICE_IFACE], signature='s')])


def _found(robot):
    '''An inquiry result of a robot in range (src/adapter.c, btd_adapter_update_found_device): a device
    new to bluetoothd gets its object, a known one its signal strength (src/device.c,
    device_set_rssi_with_delta: reported when it was unset, else on a change of RSSI_THRESHOLD or more).'''
    device = robot.device()
    if device is None:
        _create_device(robot, heard=True)
        return
    known = device.props[DEVICE_IFACE].get('RSSI')
    if known is None or abs(int(known) - robot.rssi) >= RSSI_THRESHOLD:
        _emit(robot.path, DEVICE_IFACE, {'RSSI': dbus.Int16(robot.rssi, variant_level=1)})


def _set_paired(robot, paired):
    robot.paired = paired
    _emit(robot.path, DEVICE_IFACE, {'Paired': dbus.Boolean(paired, variant_level=1),
                                     'UUIDs': dbus.Array(_uuids(robot), signature='s', variant_level=1)})


def _set_connected(robot):
    connected = any(link.robot is robot for link in world.links)
    device = robot.device()
    if device is not None and bool(device.props[DEVICE_IFACE]['Connected']) != connected:
        _emit(robot.path, DEVICE_IFACE, {'Connected': dbus.Boolean(connected, variant_level=1)})


def _robot_at(path):
    for robot in world.robots.values():
        if robot.path == path and robot.device() is not None:
            return robot
    return None


def _robot(address):
    robot = world.robots.get(address.upper())
    if robot is None:
        raise dbus.exceptions.DBusException(f'No robot {address}', name=WORLD_IFACE + '.NoSuchRobot')
    return robot


# Robot programs: each serves one stream and ends when the stream's other ends all close. Reaped as
# they end, so none is left a zombie.

def _start_robot(robot):
    app_end, robot_end = socket.socketpair(socket.AF_UNIX, socket.SOCK_STREAM)
    with robot_end:
        arguments = [world.robot_program, '--stream-fd', str(robot_end.fileno())] + \
            [str(argument) for argument in robot.behaviour.get('robot_args', [])]
        process = subprocess.Popen(arguments, pass_fds=[robot_end.fileno()], stdout=subprocess.PIPE)
    world.processes.add(process)
    GLib.child_watch_add(GLib.PRIORITY_DEFAULT, process.pid, _reaped, process)
    return app_end, process


def _reaped(_pid, _status, process):
    process.returncode = 0
    world.processes.discard(process)


def _stop_robot(process):
    if process in world.processes:
        os.kill(process.pid, signal.SIGTERM)


def _when_ready(process, then):
    '''Calls then(True) once the robot program says it serves its stream, then(False) when it ends or
    takes too long first.'''
    state = {'done': False}

    def finish(ready):
        if state['done']:
            return False
        state['done'] = True
        GLib.source_remove(state['timer'])
        process.stdout.close()
        then(ready)
        return False

    def readable(_fd, _condition):
        return finish(process.stdout.readline().strip() == b'ready')

    GLib.io_add_watch(process.stdout.fileno(), GLib.PRIORITY_DEFAULT, GLib.IO_IN | GLib.IO_HUP | GLib.IO_ERR,
                      readable)
    state['timer'] = GLib.timeout_add_seconds(ROBOT_START_S, lambda: finish(False))


# Profile connections.

def end_link(link):
    '''src/profile.c, ext_io_destroy: bluetoothd shuts its copy of the socket. The robot sees the end of
    its stream once the client has closed its copy too.'''
    if link not in world.links:
        return
    world.links.remove(link)
    if link.watch is not None:
        GLib.source_remove(link.watch)
        link.watch = None
    link.copy.close()
    _set_connected(link.robot)


def _link_of(robot):
    for link in world.links:
        if link.robot is robot:
            return link
    return None


def _serial_profile():
    for owner, (path, uuid) in world.profiles.items():
        if uuid.lower() == SERIAL_PORT_UUID:
            return owner, path
    return None


def _remove_profile(owner):
    '''src/profile.c, remove_ext: the profile's connections end without asking its client.'''
    world.profiles.pop(owner, None)
    for link in [link for link in world.links if link.owner == owner]:
        end_link(link)


def connect_profile(message, robot):
    uuid = str(message.get_args_list()[0]).lower()
    # src/device.c, connect_profiles: a service the device does not offer is not available.
    if uuid != SERIAL_PORT_UUID or not robot.paired or not robot.serial():
        _bluez_error(message, 'NotAvailable', 'br-connection-profile-unavailable')
        return
    profile = _serial_profile()
    if profile is None:
        _bluez_error(message, 'NotAvailable', 'br-connection-profile-unavailable')
        return
    if robot.connecting is not None:
        _bluez_error(message, 'InProgress', 'br-connection-busy')
        return
    owner, profile_path = profile
    if robot.stale_link:
        # bluetoothd still holds the service connected from an earlier connection whose client kept
        # only its own copy: the state a client that never disconnects the profile leaves behind.
        robot.stale_link = False
        copy, process = _start_robot(robot)
        stale = Link(robot, owner, profile_path, copy, process)
        stale.connected = True
        world.links.append(stale)
        _set_connected(robot)
    if _link_of(robot) is not None:
        # src/service.c, btd_service_connect: -EALREADY on a connected service, which
        # src/device.c, connect_profiles answers with an empty return and no new NewConnection.
        _reply(message)
        return
    if robot.behaviour.get('connect', 'accept') != 'accept' or not robot.in_range:
        _bluez_error(message, 'Failed', 'br-connection-create-socket')
        return
    copy, process = _start_robot(robot)
    robot.connecting = message

    def ready(serving):
        if robot.connecting is not message:
            copy.close()
            _stop_robot(process)
            return
        if not serving or not world.running:
            robot.connecting = None
            copy.close()
            _stop_robot(process)
            _bluez_error(message, 'Failed', 'br-connection-create-socket')
            return
        link = Link(robot, owner, profile_path, copy, process)
        world.links.append(link)

        def delivered(*_args):
            # src/profile.c, new_conn_reply: connected once the client took the stream; only then
            # does ConnectProfile answer.
            robot.connecting = None
            link.connected = True
            _set_connected(robot)
            _reply(message)

        def refused(error):
            robot.connecting = None
            end_link(link)
            _bluez_error(message, 'Failed', error.get_dbus_message() or 'br-connection-refused')

        # src/profile.c, send_new_connection: the fd sent is a duplicate; bluetoothd keeps its own.
        _proxy(owner, profile_path, PROFILE_IFACE).NewConnection(
            dbus.ObjectPath(robot.path), dbus.types.UnixFd(copy.fileno()), dbus.Dictionary({}, signature='sv'),
            reply_handler=delivered, error_handler=refused, timeout=AGENT_TIMEOUT_S)

    _when_ready(process, ready)


def disconnect_profile(message, robot):
    '''src/device.c, disconnect_profile -> src/profile.c, ext_disconnect_dev: bluetoothd asks the client
    to let go (RequestDisconnection) and then drops its own copy (disconn_reply).'''
    link = _link_of(robot)
    if link is None or not link.connected:
        _reply(message)
        return

    def done(*_args):
        end_link(link)
        _reply(message)

    _proxy(link.owner, link.profile_path, PROFILE_IFACE).RequestDisconnection(
        dbus.ObjectPath(robot.path), reply_handler=done, error_handler=done, timeout=AGENT_TIMEOUT_S)


# Pairing.

class Bonding:
    '''src/device.c, struct bonding_req: one Pair call and the agent request it waits for.'''

    def __init__(self, robot, message, agent):
        self.robot = robot
        self.message = message
        self.agent = agent
        self.asking = False
        self.timer = None


def _end_bonding(bonding, error=None, text=''):
    '''src/device.c, device_bonding_complete and device_cancel_bonding: the Pair call is answered; an
    agent request still open is cancelled (src/agent.c, agent_cancel sends Agent1.Cancel).'''
    robot = bonding.robot
    if robot.bonding is not bonding:
        return
    robot.bonding = None
    if bonding.timer is not None:
        GLib.source_remove(bonding.timer)
    if bonding.asking and error is not None and bonding.agent is not None and bonding.agent[0] in world.agents:
        _proxy(bonding.agent[0], bonding.agent[1], AGENT_IFACE).Cancel(
            reply_handler=_ignore, error_handler=_ignore)
    if error is None:
        _set_paired(robot, True)
        _reply(bonding.message)
    elif error.startswith('org.'):
        _error(bonding.message, error, text)
    else:
        _bluez_error(bonding.message, error, text)


def _agent_for(sender):
    '''src/agent.c, agent_get: the calling client's own agent, else the default agent.'''
    if sender in world.agents:
        return sender, world.agents[sender]
    if world.default_agent in world.agents:
        return world.default_agent, world.agents[world.default_agent]
    return None


def pair(message, robot):
    # src/device.c, pair_device.
    if robot.bonding is not None:
        _bluez_error(message, 'InProgress', 'In Progress')
        return
    if robot.paired:
        _bluez_error(message, 'AlreadyExists', 'Already Exists')
        return
    outcome = str(robot.behaviour.get('pairing', 'accept'))
    bonding = Bonding(robot, message, _agent_for(message.get_sender()))
    robot.bonding = bonding
    if not robot.in_range:
        # src/device.c, new_authentication_return: MGMT_STATUS_CONNECT_FAILED.
        _end_bonding(bonding, 'ConnectionAttemptFailed', 'Page Timeout')
        return
    if outcome == 'accept':
        _end_bonding(bonding)
        return
    if outcome == 'refuse':
        # MGMT_STATUS_REJECTED.
        _end_bonding(bonding, 'AuthenticationRejected', 'Authentication Rejected')
        return
    wait = int(robot.behaviour.get('pairing_timeout_ms', 200))
    if outcome in ('timeout', 'cancel') or 'pairing_timeout_ms' in robot.behaviour:
        # MGMT_STATUS_TIMEOUT, or the robot's side cancelling (MGMT_STATUS_CANCELLED).
        error = ('AuthenticationCanceled', 'Authentication Canceled') if outcome == 'cancel' \
            else ('AuthenticationTimeout', 'Authentication Timeout')
        bonding.timer = GLib.timeout_add(wait, lambda: _timed_out(bonding, *error))
    if not outcome.startswith('pin:'):
        return
    if bonding.agent is None:
        # src/device.c, device_request_pincode without an agent: a negative reply.
        _end_bonding(bonding, 'AuthenticationFailed', 'Authentication Failed')
        return
    bonding.asking = True

    def entered(pin):
        bonding.asking = False
        if str(pin) == outcome[4:]:
            _end_bonding(bonding)
        else:
            _end_bonding(bonding, 'AuthenticationFailed', 'Authentication Failed')

    def declined(_error):
        # src/device.c, pincode_cb: an agent error becomes a negative PIN reply, which the robot
        # answers as a failed authentication.
        bonding.asking = False
        _end_bonding(bonding, 'AuthenticationFailed', 'Authentication Failed')

    owner, path = bonding.agent
    _proxy(owner, path, AGENT_IFACE).RequestPinCode(
        dbus.ObjectPath(robot.path), reply_handler=entered, error_handler=declined, timeout=AGENT_TIMEOUT_S)


def _timed_out(bonding, error, text):
    bonding.timer = None
    _end_bonding(bonding, error, text)
    return False


# The managers.

def register_agent(message):
    # src/agent.c, register_agent: one agent per client.
    sender = message.get_sender()
    if sender in world.agents:
        _bluez_error(message, 'AlreadyExists', 'Already Exists')
        return
    world.agents[sender] = str(message.get_args_list()[0])
    _reply(message)


def _own_agent(message):
    '''The caller, when the agent the call names is the one it registered; else answers DoesNotExist.'''
    sender = message.get_sender()
    if world.agents.get(sender) == str(message.get_args_list()[0]):
        return sender
    _bluez_error(message, 'DoesNotExist', 'Does Not Exist')
    return None


def unregister_agent(message):
    sender = _own_agent(message)
    if sender is not None:
        _forget_agent(sender)
        _reply(message)


def request_default_agent(message):
    sender = _own_agent(message)
    if sender is not None:
        world.default_agent = sender
        _reply(message)


def _forget_agent(owner):
    world.agents.pop(owner, None)
    if world.default_agent == owner:
        world.default_agent = None


def register_profile(message):
    # src/profile.c, register_profile.
    sender = message.get_sender()
    path, uuid = str(message.get_args_list()[0]), str(message.get_args_list()[1])
    if world.profiles.get(sender, (None,))[0] == path:
        _bluez_error(message, 'AlreadyExists', 'Already Exists')
        return
    if any(known.lower() == uuid.lower() for _, known in world.profiles.values()):
        _bluez_error(message, 'NotPermitted', 'UUID already registered')
        return
    world.profiles[sender] = (path, uuid)
    _reply(message)


def unregister_profile(message):
    # src/profile.c, unregister_profile.
    sender = message.get_sender()
    if world.profiles.get(sender, (None,))[0] != str(message.get_args_list()[0]):
        _bluez_error(message, 'DoesNotExist', 'Does Not Exist')
        return
    _remove_profile(sender)
    _reply(message)


def _client_left(name, _old, new):
    '''src/profile.c, ext_exited, src/agent.c, agent_disconnect and src/adapter.c, discovery_disconnect:
    a client that leaves the bus loses its profile, with its connections, its agent and its
    discovery.'''
    if new or not name.startswith(':'):
        return
    _remove_profile(name)
    _forget_agent(name)
    _leave_discovery(name)


# The adapter.

def start_discovery(message):
    # src/adapter.c, start_discovery: discovery runs while one client or more asked for it.
    world.discovery_clients.add(message.get_sender())
    if not world.discovering:
        _set_discovering(True)
        # Every robot in range answers the new inquiry, known and paired ones included.
        GLib.timeout_add(10, _inquiry)
    _reply(message)


def _inquiry():
    if world.discovering:
        for robot in world.robots.values():
            if robot.in_range:
                _found(robot)
    return False


def stop_discovery(message):
    sender = message.get_sender()
    if sender not in world.discovery_clients:
        _bluez_error(message, 'Failed', 'No discovery started')
        return
    _leave_discovery(sender)
    _reply(message)


def _leave_discovery(client):
    world.discovery_clients.discard(client)
    if world.discovery_clients or not world.discovering:
        return
    _set_discovering(False)
    # src/adapter.c, discovery_cleanup -> invalidate_rssi_and_tx_power: RSSI goes with the discovery.
    for robot in world.robots.values():
        _invalidate_rssi(robot)


def _invalidate_rssi(robot):
    device = robot.device()
    if device is not None and 'RSSI' in device.props[DEVICE_IFACE]:
        _emit(robot.path, DEVICE_IFACE, {}, ['RSSI'])


def _set_discovering(discovering):
    world.discovering = discovering
    _emit(ADAPTER_PATH, ADAPTER_IFACE, {'Discovering': dbus.Boolean(discovering, variant_level=1)})


def remove_device(message):
    '''src/adapter.c, remove_device: bluetoothd forgets the device and its bond; the robot itself is
    still in the air and is found again by a later inquiry.'''
    robot = _robot_at(str(message.get_args_list()[0]))
    if robot is None:
        _bluez_error(message, 'DoesNotExist', 'Does Not Exist')
        return
    if robot.behaviour.get('unpair', 'accept') != 'accept':
        _bluez_error(message, 'Failed', 'Unpairing failed')
        return
    link = _link_of(robot)
    if link is not None:
        end_link(link)
        _stop_robot(link.process)
    robot.paired = False
    _remove_device(robot)
    _reply(message)


DEVICE_METHODS = {
    'Pair': pair,
    'ConnectProfile': connect_profile,
    'DisconnectProfile': disconnect_profile,
}

MANAGER_METHODS = {
    (AGENT_MANAGER_IFACE, 'RegisterAgent'): register_agent,
    (AGENT_MANAGER_IFACE, 'UnregisterAgent'): unregister_agent,
    (AGENT_MANAGER_IFACE, 'RequestDefaultAgent'): request_default_agent,
    (PROFILE_MANAGER_IFACE, 'RegisterProfile'): register_profile,
    (PROFILE_MANAGER_IFACE, 'UnregisterProfile'): unregister_profile,
    (ADAPTER_IFACE, 'StartDiscovery'): start_discovery,
    (ADAPTER_IFACE, 'StopDiscovery'): stop_discovery,
    (ADAPTER_IFACE, 'RemoveDevice'): remove_device,
    (WORLD_IFACE, 'AskAgent'): lambda message: ask_agent(message),
}


def _dispatch(_bus, message):
    '''Answers bluetoothd's methods itself, some of them later; everything else goes to dbusmock.'''
    if message.get_type() != dbus.lowlevel.MESSAGE_TYPE_METHOD_CALL:
        return dbus.lowlevel.HANDLER_RESULT_NOT_YET_HANDLED
    interface, member = message.get_interface(), message.get_member()
    handler = MANAGER_METHODS.get((interface, member))
    robot = None
    if handler is None and interface == DEVICE_IFACE and member in DEVICE_METHODS:
        robot = _robot_at(message.get_path())
        handler = DEVICE_METHODS[member]
    if handler is None:
        return dbus.lowlevel.HANDLER_RESULT_NOT_YET_HANDLED
    try:
        if robot is not None:
            handler(message, robot)
        elif interface == DEVICE_IFACE:
            _error(message, 'org.freedesktop.DBus.Error.UnknownObject', 'No such device')
        else:
            handler(message)
    except Exception as error:  # pylint: disable=broad-except
        _bluez_error(message, 'Failed', str(error))
    return dbus.lowlevel.HANDLER_RESULT_HANDLED


# BlueZ stopping and coming back.

def stop_bluez(orderly):
    '''bluetoothd leaves the bus. In order (src/agent.c, agent_release; src/profile.c,
    btd_profile_cleanup): open agent requests are cancelled, the agents and profiles get Release and
    the profiles' connections end. Crashed: nobody is told, and the kernel closes bluetoothd's copies
    of the sockets. Either way the next bluetoothd knows no agent or profile, and of the devices only
    the paired ones, which it keeps on disk.'''
    if not world.running:
        return
    for robot in world.robots.values():
        if robot.bonding is not None:
            if orderly:
                _end_bonding(robot.bonding, 'AuthenticationCanceled', 'Authentication Canceled')
            else:
                _end_bonding(robot.bonding, 'org.freedesktop.DBus.Error.NoReply',
                             'Message recipient disconnected from message bus without replying')
        if robot.connecting is not None:
            _error(robot.connecting, 'org.freedesktop.DBus.Error.NoReply',
                   'Message recipient disconnected from message bus without replying')
            robot.connecting = None
    for link in list(world.links):
        end_link(link)
    if orderly:
        for owner, path in world.agents.items():
            _proxy(owner, path, AGENT_IFACE).Release(reply_handler=_ignore, error_handler=_ignore)
        for owner, (path, _uuid) in world.profiles.items():
            _proxy(owner, path, PROFILE_IFACE).Release(reply_handler=_ignore, error_handler=_ignore)
    world.bus.flush()
    world.agents.clear()
    world.default_agent = None
    world.profiles.clear()
    world.discovering = False
    world.discovery_clients.clear()
    world.running = False
    try:
        world.bus.release_name(BUS_NAME)
    except dbus.exceptions.DBusException:
        pass  # the bus itself is going
    adapter = mockobject.objects[ADAPTER_PATH]
    adapter.props[ADAPTER_IFACE]['Discovering'] = dbus.Boolean(False, variant_level=1)
    for robot in world.robots.values():
        if not robot.paired:
            _remove_device(robot, announce=False)
        elif robot.device() is not None:
            robot.device().props[DEVICE_IFACE].pop('RSSI', None)
            robot.device().props[DEVICE_IFACE]['Connected'] = dbus.Boolean(False, variant_level=1)


def start_bluez():
    if world.running:
        return
    world.running = True
    world.bus.request_name(BUS_NAME, dbus.bus.NAME_FLAG_DO_NOT_QUEUE)


def _terminated():
    '''SIGTERM: bluetoothd stops in order, and its robots with it, also when the bus is gone already.'''
    try:
        stop_bluez(orderly=True)
        world.bus.flush()
    except dbus.exceptions.DBusException:
        pass
    for process in list(world.processes):
        _stop_robot(process)
    for process in list(world.processes):
        try:
            os.waitpid(process.pid, 0)
        except ChildProcessError:
            pass
    os._exit(0)  # pylint: disable=protected-access


# Scripting the world.

@dbus.service.method(WORLD_IFACE, in_signature='ssa{sv}', out_signature='s')
def AddRobot(_self, address, name, behaviour):
    '''Puts a robot in the air. behaviour: rssi (n), in_range (b: heard by an inquiry), paired (b:
    bonded already, so bluetoothd knows it from its storage), named (b: false: its name is resolved
    only by ResolveName), pairing ("accept", "refuse", "pin:CODE", "timeout", "cancel"),
    pairing_timeout_ms (n: the pairing times out, or is cancelled, after this long), connect
    ("accept" or "refuse"), stale_link (b: bluetoothd holds its Serial Port link from before), unpair
    ("accept" or "fail"), serial (b: offers the Serial Port service), robot_args (as: wexa-robot-sim
    options such as --firmware-update-mode).'''
    robot = Robot(str(address), str(name), behaviour)
    if robot.address in world.robots:
        raise dbus.exceptions.DBusException(f'Robot {address} exists', name=WORLD_IFACE + '.RobotExists')
    world.robots[robot.address] = robot
    if robot.paired:
        _create_device(robot, heard=False)
    if world.discovering and robot.in_range:
        _found(robot)
    return robot.path


@dbus.service.method(WORLD_IFACE, in_signature='sn', out_signature='')
def MoveRobot(_self, address, rssi):
    '''The robot is in range with a new signal strength; a running discovery hears it.'''
    robot = _robot(address)
    robot.in_range = True
    robot.rssi = int(rssi)
    if world.discovering:
        _found(robot)


@dbus.service.method(WORLD_IFACE, in_signature='ss', out_signature='')
def ResolveName(_self, address, name):
    '''bluetoothd learns the robot's name (src/device.c, device_set_name: Name and Alias change).'''
    robot = _robot(address)
    robot.name = str(name)
    _emit(robot.path, DEVICE_IFACE, {'Name': dbus.String(robot.name, variant_level=1),
                                     'Alias': dbus.String(robot.alias(), variant_level=1)})


@dbus.service.method(WORLD_IFACE, in_signature='s', out_signature='')
def LeaveRange(_self, address):
    '''The robot is no longer heard: its link breaks, a pairing with it fails (MGMT_STATUS_DISCONNECTED)
    and its signal strength is invalidated.'''
    robot = _robot(address)
    robot.in_range = False
    _drop(robot)
    if robot.bonding is not None:
        _end_bonding(robot.bonding, 'AuthenticationCanceled', 'Authentication Canceled')
    _invalidate_rssi(robot)


@dbus.service.method(WORLD_IFACE, in_signature='s', out_signature='')
def ForgetRobot(_self, address):
    '''bluetoothd drops a device it has not heard for a while, as it does with unpaired ones.'''
    robot = _robot(address)
    _drop(robot)
    _remove_device(robot)


@dbus.service.method(WORLD_IFACE, in_signature='s', out_signature='')
def DropLink(_self, address):
    '''The robot's serial link breaks off (switched off): its program ends, bluetoothd sees the hang-up.'''
    _drop(_robot(address))


def _drop(robot):
    link = _link_of(robot)
    if link is not None:
        _stop_robot(link.process)


@dbus.service.method(WORLD_IFACE, in_signature='b', out_signature='')
def StopBluez(_self, orderly):
    '''bluetoothd stops (orderly: with Release to agents and profiles) or crashes (without).'''
    stop_bluez(bool(orderly))


@dbus.service.method(WORLD_IFACE, in_signature='', out_signature='')
def StartBluez(_self):
    '''A new bluetoothd takes org.bluez, knowing no agent or profile.'''
    start_bluez()


@dbus.service.method(WORLD_IFACE, in_signature='', out_signature='a{ss}')
def Clients(_self):
    '''What bluetoothd holds of its clients: "agent:<name>" and "profile:<name>" to the object path,
    "default-agent" to the client whose agent is the default.'''
    held = {f'agent:{owner}': path for owner, path in world.agents.items()}
    held.update({f'profile:{owner}': path for owner, (path, _uuid) in world.profiles.items()})
    if world.default_agent:
        held['default-agent'] = world.default_agent
    return dbus.Dictionary(held, signature='ss')


def ask_agent(message):
    '''AskAgent(method, address, uuid): bluetoothd calls every registered agent, as it would ask the
    default one about another device's pairing or service (RequestAuthorization, AuthorizeService,
    RequestPinCode), or cancel its open request (Cancel, src/agent.c, agent_cancel); answers "" when
    all approved, else the first error name.'''
    method, address, uuid = (str(argument) for argument in message.get_args_list())
    path = _device_path(address)
    agents = list(world.agents.items())
    answers = []

    def answered(error=None):
        answers.append(error.get_dbus_name() if error is not None else '')
        if len(answers) == len(agents):
            _reply(message, 's', [next((name for name in answers if name), '')])

    if not agents:
        _reply(message, 's', ['org.wexa.SimWorld.NoAgent'])
        return
    for owner, agent_path in agents:
        agent = _proxy(owner, agent_path, AGENT_IFACE)
        arguments = [] if method == 'Cancel' else [dbus.ObjectPath(path)]
        if method == 'AuthorizeService':
            arguments.append(uuid)
        getattr(agent, method)(*arguments, reply_handler=lambda *_: answered(),
                               error_handler=answered, timeout=AGENT_TIMEOUT_S)


def load(mock, parameters):
    world.mock = mock
    world.bus = mock.connection
    world.robot_program = parameters.get('robot', 'wexa-robot-sim')
    bluez5.load(mock, parameters)
    # The template's helpers find the object manager here; dbusmock enters it only after load().
    mockobject.objects.setdefault(MAIN_OBJ, mock)
    world.world_name = dbus.service.BusName(WORLD_NAME, world.bus, do_not_queue=True)
    world.bus.add_message_filter(_dispatch)
    world.bus.add_signal_receiver(_client_left, 'NameOwnerChanged', 'org.freedesktop.DBus',
                                  'org.freedesktop.DBus', '/org/freedesktop/DBus')
    GLib.unix_signal_add(GLib.PRIORITY_HIGH, signal.SIGTERM, _terminated)
    bluez5.AddAdapter(mock, ADAPTER, 'wexa-sim-world')
    for robot in parameters.get('robots', []):
        AddRobot(mock, robot['address'], robot['name'], robot.get('behaviour', {}))
