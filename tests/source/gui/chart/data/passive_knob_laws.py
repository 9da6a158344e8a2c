# Reference values of the passive knob laws for PassiveKnobLawsTest.cpp:
# single-precision steps emulated with struct, the rest in Python floats (double).
# Run: python3 passive_knob_laws.py
import struct, math
def f(x): return struct.unpack('f', struct.pack('f', x))[0]
def quint(c, x1,x2,x3,x4,x5):
    c0,c1,c2,c3,c4,c5=c
    return (c1*x1 + (c2*x2 + (c3*x3 + (c5*x5 + c4*x4)))) + c0
def lob(B):
    B=f(B); B2=f(B*B); B3=f(B2*B); B4=f(B2*B2); B5=f(B4*B)
    c = (-0.0659709,2.77105,0.197506,0.018768,-0.00231583,0.000270344) if B<=f(10.495) else (-4967.06,2041.49,-330.733,26.7611,-1.08019,0.0174244)
    return f(quint(c,B,B2,B3,B4,B5)*f(0.1))
def loc(B):
    B=f(B); C=-B; C2=f(B*B); C3=f(C2*C); C4=f(C2*C2); C5=f(C4*C)
    if B>=f(-10.822): return f(quint((0.153589,3.39323,0.276758,-0.00760372,0.00198664,-0.0000522798),C,C2,C3,C4,C5)*0.1)
    return f(quint((1121.87,-385.29,55.5949,-3.94324,0.138451,-0.00192271),C,C2,C3,C4,C5)*f(0.1))
def hic(B):
    B=f(B)
    if B> f(-0.1): return f(6.38*(-B))
    arg=f((2.24253-B)*0.48628100752830505)
    return f(f(10.7845)*f(math.log10(arg)))
def hib(B,c):
    B=f(B); c=f(c)
    rq=f(f(f(f(c*167)/10)*78)+1)
    A=f(10**f(f(B-f(41.958))/20))
    S=f(rq+100)
    X=f(175/A-1925-20002)
    D=f(f(X-f(4*S))*X)
    if D<0: return 0.0
    r=f(f(f(f(X-f(math.sqrt(D)))*-0.5)-1)/78)
    if r<0: return 0.0
    return f(f(min(255,r)*10)/255)
for B in [0,5,10,10.495,10.5,15,-1]: print('lob',B,repr(lob(B)))
for B in [0,-5,-10,-10.822,-10.823,-20]: print('loc',B,repr(loc(B)))
for B in [0,-0.05,-0.0999,-0.1,-7.5,-15]: print('hic',B,repr(hic(B)))
for B,c in [(0,0),(0,10),(20,0),(10,5),(10,10),(10,0),(10,2.5),(5,5),(15,1)]: print('hib',B,c,repr(hib(B,c)))
