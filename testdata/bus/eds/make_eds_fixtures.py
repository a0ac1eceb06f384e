#!/usr/bin/env python3
"""Writes the EDS fixtures of the import and export tests from the format
(CiA 306, EDS version 4.0): three device descriptions of the kinds met in
practice, and damaged files made from them, each with one fault.

- stack_test.eds: a CANopen stack's test file. Its ManufacturerObjects list
  counts 0 objects (its key 1 stands behind the count), the PDO objects are
  in no list, the error history 0x1003 is compact storage of all 255 sub-indexes, one listed object is
  REAL32.
- drive.eds: a servo drive of the CiA 402 profile. Process data objects with
  the access types rww and rwr, signed and unsigned types of every width,
  $NODEID defaults, a ManufacturerObjects list whose SupportedObjects is one
  larger than its keys, and the object 0x2FFF described but not listed.
- io_device.eds: a digital I/O module with compact arrays (one with a Name
  list), a record of which only sub-index 0 is given, and a string.
- listed_drive.eds: a drive as device makers publish them: its
  OptionalObjects list names 0x6505, which no section describes, a
  manufacturer record [2F02] stands twice in the file, and the identity
  record leaves out the section of its sub-index 0. The import takes the
  rest and names these.

The damaged files (each refused as a whole by the import):
- cut.eds: drive.eds cut in the middle of a line of a listed object;
- wide_index.eds: a list entry 0x123456;
- int8_range.eds: an INT8 default of -200;
- record_short.eds: a record whose SubNumber counts more sub-objects than
  the file describes;
- no_datatype.eds: a variable without DataType and AccessType;
- sub_beyond.eds: an array whose SubNumber counts 3 sub-objects while the
  file describes sub-indexes 0 to 3.

Run without arguments to rewrite the fixtures beside this script.
"""
import os
import sys


def file_info(name, description):
    return ('[FileInfo]\nFileName=%s\nFileVersion=1\nFileRevision=2\nEDSVersion=4.0\nDescription=%s\n'
            'CreationTime=09:30AM\nCreationDate=02-11-2024\nCreatedBy=Test\nModificationTime=04:05PM\n'
            'ModificationDate=06-03-2025\nModifiedBy=Test\n\n' % (name, description))


def device_info(product, rates=(125, 250, 500, 1000)):
    text = '[DeviceInfo]\nVendorName=Example\nVendorNumber=0x0000035A\nProductName=%s\nProductNumber=0x100\n' % product
    text += 'RevisionNumber=0x00010000\nOrderCode=%s-1\n' % product
    for rate in (10, 20, 50, 125, 250, 500, 800, 1000):
        text += 'BaudRate_%d=%d\n' % (rate, 1 if rate in rates else 0)
    text += ('SimpleBootUpMaster=0\nSimpleBootUpSlave=1\nGranularity=8\nDynamicChannelsSupported=0\n'
             'GroupMessaging=0\nNrOfRXPDO=1\nNrOfTXPDO=1\nLSS_Supported=0\n\n'
             '[DummyUsage]\nDummy0001=0\nDummy0002=1\nDummy0003=1\nDummy0004=1\nDummy0005=1\nDummy0006=1\n'
             'Dummy0007=1\n\n[Comments]\nLines=1\nLine1=Test fixture\n\n')
    return text


def object_list(name, indexes, count=None):
    text = '[%s]\nSupportedObjects=%d\n' % (name, len(indexes) if count is None else count)
    for n, index in enumerate(indexes, 1):
        text += '%d=0x%04X\n' % (n, index)
    return text + '\n'


def var(section, name, data_type, access, default=None, pdo=0, extra=''):
    text = '[%s]\nParameterName=%s\nObjectType=0x7\nDataType=0x%04X\nAccessType=%s\n' % (section, name, data_type,
                                                                                        access)
    if default is not None:
        text += 'DefaultValue=%s\n' % default
    return text + 'PDOMapping=%d\n%s\n' % (pdo, extra)


def composite(index, name, kind, subs):
    """kind 8 array or 9 record; subs: (sub-index, name, type, access, default, pdo)."""
    text = '[%04X]\nParameterName=%s\nObjectType=0x%X\nSubNumber=%d\n\n' % (index, name, kind, len(subs))
    for sub, sub_name, data_type, access, default, pdo in subs:
        text += var('%04Xsub%X' % (index, sub), sub_name, data_type, access, default, pdo)
    return text


def identity(vendor='0x0000035A'):
    return composite(0x1018, 'Identity Object', 9, [
        (0, 'Number of entries', 5, 'ro', '4', 0), (1, 'Vendor-ID', 7, 'ro', vendor, 0),
        (2, 'Product code', 7, 'ro', '0x100', 0), (3, 'Revision number', 7, 'ro', '0x00010000', 0),
        (4, 'Serial number', 7, 'ro', '0', 0)])


def mandatory():
    return (object_list('MandatoryObjects', [0x1000, 0x1001, 0x1018]) +
            var('1000', 'Device type', 7, 'ro', '0x00020192') + var('1001', 'Error register', 5, 'ro', '0', 1) +
            identity())


def pdo_objects():
    text = composite(0x1400, 'RPDO communication parameter', 9, [
        (0, 'Highest sub-index supported', 5, 'ro', '2', 0), (1, 'COB-ID used by RPDO', 7, 'rw', '$NODEID+0x200', 0),
        (2, 'Transmission type', 5, 'rw', '255', 0)])
    text += composite(0x1600, 'RPDO mapping parameter', 9, [
        (0, 'Number of mapped objects', 5, 'rw', '1', 0), (1, 'Mapped object 1', 7, 'rw', '0x20010010', 0)])
    text += composite(0x1800, 'TPDO communication parameter', 9, [
        (0, 'Highest sub-index supported', 5, 'ro', '5', 0), (1, 'COB-ID used by TPDO', 7, 'rw', '$NODEID+0x180', 0),
        (2, 'Transmission type', 5, 'rw', '254', 0), (5, 'Event timer', 6, 'rw', '100', 0)])
    text += composite(0x1A00, 'TPDO mapping parameter', 9, [
        (0, 'Number of mapped objects', 5, 'rw', '1', 0), (1, 'Mapped object 1', 7, 'rw', '0x20020008', 0)])
    return text


def stack_test():
    text = file_info('stack_test.eds', 'Test device of a CANopen stack') + device_info('Stack test device')
    text += mandatory()
    text += object_list('OptionalObjects', [0x1003, 0x1008, 0x1017])
    text += ('[1003]\nParameterName=Pre-defined error field\nObjectType=0x8\nCompactSubObj=255\nDataType=0x0007\n'
             'AccessType=ro\nPDOMapping=0\n\n')
    text += var('1008', 'Manufacturer device name', 9, 'const', 'TEST DEVICE')
    text += var('1017', 'Producer heartbeat time', 6, 'rw', '0x0000')
    text += pdo_objects()
    # The count says 0: the key behind it names no object.
    text += '[ManufacturerObjects]\nSupportedObjects=0\n1=0x2000\n\n'
    text += var('2000', 'Writable string', 9, 'rw')
    text += var('2001', 'INTEGER16 value', 3, 'rw', '-2', 1)
    text += var('2002', 'UNSIGNED8 value', 5, 'rw', '0x10', 1)
    text += var('2003', 'INTEGER8 value', 2, 'rw', '-100', 1)
    text += var('2004', 'INTEGER32 value', 4, 'rw', '0x7FFFFFFF', 1)
    text += var('2005', 'BOOLEAN value', 1, 'rw', '1', 1)
    text += var('3002', 'Sensor sampling rate (Hz)', 8, 'ro', '5.2')
    text += ('[3004]\nParameterName=Sensor status\nObjectType=0x8\nCompactSubObj=3\nDataType=0x0006\n'
             'AccessType=ro\nDefaultValue=3\nPDOMapping=0\n\n[3004Name]\nNrOfEntries=3\n1=Sensor status 1\n'
             '2=Sensor status 2\n3=Sensor status 3\n\n')
    return text


DRIVE_MANUFACTURER = [0x2000, 0x2010, 0x2100, 0x6040, 0x6041, 0x6060, 0x6061, 0x6064, 0x607A, 0x60FF]


def drive():
    text = file_info('drive.eds', 'Servo drive') + device_info('Servo drive', rates=(125, 250, 500, 800, 1000))
    text += mandatory()
    text += object_list('OptionalObjects', [0x1017, 0x1400, 0x1600, 0x1800, 0x1A00])
    text += var('1017', 'Producer heartbeat time', 6, 'rw', '1000')
    text += pdo_objects()
    # One more counted than listed, as such files come.
    text += object_list('ManufacturerObjects', DRIVE_MANUFACTURER, count=len(DRIVE_MANUFACTURER) + 1)
    text += composite(0x2000, 'Current loop', 9, [
        (0, 'Number of entries', 5, 'const', '4', 0), (1, 'Proportional gain', 6, 'rww', '0x0400', 1),
        (2, 'Integral time', 6, 'rww', '250', 1), (3, 'Actual current', 3, 'rwr', '0', 1),
        (4, 'Current limit', 7, 'rw', '12000', 0)])
    text += composite(0x2010, 'Temperatures', 8, [
        (0, 'Number of entries', 5, 'const', '3', 0), (1, 'Power stage', 4, 'rwr', '-20000', 1),
        (2, 'Motor', 4, 'rwr', '85000', 1), (3, 'Limit', 4, 'rww', '0x00014C08', 1)])
    text += var('2100', 'Gear ratio', 8, 'rw', '1.5')
    text += var('6040', 'Controlword', 6, 'rww', '0', 1)
    text += var('6041', 'Statusword', 6, 'ro', '0', 1)
    text += var('6060', 'Modes of operation', 2, 'rww', '-1', 1)
    text += var('6061', 'Modes of operation display', 2, 'rwr', '0', 1)
    text += var('6064', 'Position actual value', 4, 'rwr', '-2147483648', 1)
    text += var('607A', 'Target position', 4, 'rww', '2147483647', 1)
    text += var('60FF', 'Target velocity', 4, 'rww', '0', 1)
    text += var('2FFF', 'Service password', 7, 'wo', '0')
    return text


def listed_drive():
    text = file_info('listed_drive.eds', 'Drive with a dangling list entry')
    text += device_info('Listed drive', rates=(125, 250, 500, 1000))
    text += object_list('MandatoryObjects', [0x1000, 0x1001, 0x1018])
    text += var('1000', 'Device type', 7, 'ro', '0x00020192') + var('1001', 'Error register', 5, 'ro', '0', 1)
    # The identity record without the section of its sub-index 0.
    text += '[1018]\nParameterName=Identity Object\nObjectType=0x9\nSubNumber=2\n\n'
    text += var('1018sub1', 'Vendor-ID', 7, 'ro', '0x0000035A') + var('1018sub2', 'Product code', 7, 'ro', '0x200')
    text += object_list('OptionalObjects', [0x1017, 0x6040, 0x6041, 0x6505, 0x6060])
    text += var('1017', 'Producer heartbeat time', 6, 'rw', '1000')
    text += var('6040', 'Controlword', 6, 'rww', '0', 1)
    text += var('6041', 'Statusword', 6, 'ro', '0', 1)
    text += var('6060', 'Modes of operation', 2, 'rww', '-1', 1)
    text += object_list('ManufacturerObjects', [0x2F01, 0x2F02])
    text += var('2F01', 'Brake delay', 6, 'rw', '50')
    brake = composite(0x2F02, 'Brake control', 9, [
        (0, 'Number of entries', 5, 'ro', '2', 0), (1, 'Release time', 6, 'rw', '20', 0),
        (2, 'Engage time', 6, 'rw', '30', 0)])
    return text + brake + brake


def io_device():
    text = file_info('io_device.eds', 'Digital I/O module') + device_info('IO module', rates=(125, 250))
    text += mandatory()
    text += object_list('OptionalObjects', [0x1008, 0x1017])
    text += var('1008', 'Manufacturer device name', 9, 'const', 'IO 8/8')
    text += var('1017', 'Producer heartbeat time', 6, 'rw', '0')
    text += object_list('ManufacturerObjects', [0x2000, 0x6000, 0x6200])
    text += composite(0x2000, 'Firmware record', 9, [(0, 'Highest sub-index supported', 5, 'const', '0', 0)])
    text += ('[6000]\nParameterName=Read input 8-bit\nObjectType=0x8\nCompactSubObj=2\nDataType=0x0005\n'
             'AccessType=ro\nDefaultValue=0\nPDOMapping=1\n\n[6000Name]\nNrOfEntries=1\n2=Inputs 9 to 16\n\n')
    text += ('[6200]\nParameterName=Write output 8-bit\nObjectType=0x8\nCompactSubObj=2\nDataType=0x0005\n'
             'AccessType=rww\nDefaultValue=0x00\nPDOMapping=1\n\n[6200Value]\nNrOfEntries=1\n2=0xFF\n\n')
    return text


def damaged():
    full = drive()
    # Cut inside the section of a listed object, in the middle of a line:
    # the objects behind the cut are listed but not described.
    at = full.index('[2010sub2]')
    at = full.index('DataType', at) + 4
    cut = full[:at]
    wide = full.replace('3=0x2100\n', '3=0x123456\n', 1)
    int8 = full.replace('ParameterName=Modes of operation\nObjectType=0x7\nDataType=0x0002\nAccessType=rww\n'
                        'DefaultValue=-1', 'ParameterName=Modes of operation\nObjectType=0x7\nDataType=0x0002\n'
                        'AccessType=rww\nDefaultValue=-200', 1)
    short = full.replace('ParameterName=Current loop\nObjectType=0x9\nSubNumber=5',
                         'ParameterName=Current loop\nObjectType=0x9\nSubNumber=7', 1)
    no_type = full.replace('[6041]\nParameterName=Statusword\nObjectType=0x7\nDataType=0x0006\nAccessType=ro\n',
                           '[6041]\nParameterName=Statusword\nObjectType=0x7\n', 1)
    beyond = full.replace('ParameterName=Temperatures\nObjectType=0x8\nSubNumber=4',
                          'ParameterName=Temperatures\nObjectType=0x8\nSubNumber=3', 1)
    for before, after in ((full, wide), (full, int8), (full, short), (full, no_type), (full, beyond)):
        assert before != after
    return {'cut.eds': cut, 'wide_index.eds': wide, 'int8_range.eds': int8, 'record_short.eds': short,
            'no_datatype.eds': no_type, 'sub_beyond.eds': beyond}


def main(folder):
    os.makedirs(folder, exist_ok=True)
    files = {'stack_test.eds': stack_test(), 'drive.eds': drive(), 'io_device.eds': io_device(),
             'listed_drive.eds': listed_drive()}
    files.update(damaged())
    for name, text in files.items():
        with open(os.path.join(folder, name), 'w', encoding='cp1252', newline='\r\n') as f:
            f.write(text)


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)))
