// Graph classes are added beside this file; the library needs one source to exist.
