# interface service: sources and libraries are added to pricklet_engine here.
